/*
 * Draws the menu shared by two programs and the printer-ready pause: fixed title, release and
 * option lines, then the caller's lines, with exit, rule and prompt rows placed from exit_row.
 */
#include "framework/menu.h"

#include "framework/input.h"
#include "framework/report_texts.h"
#include "host/screen.h"

namespace tv {
namespace {

constexpr std::string_view kMenuTitle = " PROGRAM FUNCTION MENU ";
constexpr std::string_view kMenuRelease = "      Release 1.2";
constexpr std::string_view kDoubleEntry = "---Double Entry Accounting System Option Established---";
constexpr std::string_view kSingleEntry = "---Single Entry Accounting System Option Established---";
constexpr std::string_view kMenuRule = "-------------------------------------------------------";
constexpr std::string_view kDoubleEntryOption = "D";

// One-based screen positions, as in MenuLine; the choices sit one column right of the rule.
constexpr int kTitleRow = 2;
constexpr int kTitleCol = 27;
constexpr int kReleaseRow = 3;
constexpr int kOptionRow = 4;
constexpr int kRuleCol = 12;
constexpr int kChoiceCol = 13;

}  // namespace

void draw_function_menu(Run& run, std::initializer_list<MenuLine> lines, int exit_row) {
  clear_screen(run.console);
  run.out.select_console();
  print_at(run.console, kTitleRow, kTitleCol, kMenuTitle, kAttrReverse);
  print_at(run.console, kReleaseRow, kTitleCol, kMenuRelease, kAttrRed);
  print_at(run.console, kOptionRow, kRuleCol,
           run.control.accounting_option == kDoubleEntryOption ? kDoubleEntry : kSingleEntry,
           kAttrRed);
  for (const MenuLine& line : lines) print_at(run.console, line.row, line.col, line.text, kAttrRed);
  print_at(run.console, exit_row, kChoiceCol, kExitToEndOfJob, kAttrRed);
  // With exit_row 20, the rule lands on row 22 and the prompt on row 24.
  print_at(run.console, exit_row + 2, kRuleCol, kMenuRule, kAttrRed);
  print_at(run.console, exit_row + 4, kChoiceCol, kMenuPrompt, kAttrRed);
}

void wait_for_printer(Run& run, std::string_view prompt) {
  // The empty line goes to the printer before switching back, so the question shows on the screen.
  run.out.select_printer();
  run.out.end_line();
  run.out.select_console();
  ask_line(run, prompt);
}

}  // namespace tv
