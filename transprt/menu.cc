#include "transprt/menu.h"

#include <optional>
#include <string>
#include <string_view>

#include "framework/error.h"
#include "framework/error_trap.h"
#include "framework/host/screen.h"
#include "framework/input.h"
#include "framework/text.h"
#include "transprt/listing.h"
#include "transprt/selection.h"

namespace tv::transprt {
namespace {

constexpr std::string_view kMenuTitle = " PROGRAM FUNCTION MENU ";
constexpr std::string_view kRelease = "      Release 1.2";
constexpr std::string_view kDoubleEntry = "---Double Entry Accounting System Option Established---";
constexpr std::string_view kSingleEntry = "---Single Entry Accounting System Option Established---";
constexpr std::string_view kPrintSelected = "1=Print selected Transaction file.";
constexpr std::string_view kExitToEnd = "E=Exit to end of job.";
constexpr std::string_view kMenuRule = "-------------------------------------------------------";
constexpr std::string_view kMenuPrompt = "Enter your menu selection ";
constexpr std::string_view kDoubleEntryOption = "D";

// The entry field: 1, E, or Enter alone (which repeats the previous entry).
constexpr std::string_view kMenuEntries = "*1*E**";
constexpr std::string_view kExitEntry = "E";
constexpr int kEntryRow = 14;
constexpr int kEntryColumn = 40;
constexpr int kEntryWidth = 1;

// Steps of the function menu.
constexpr int kStepShowMenu = 4010;
constexpr int kStepMenuEntry = 4020;
constexpr int kStepEndOfJob = 4030;
constexpr int kStepListing = 4040;

void show_function_menu(Run& run) {
  run.step = kStepShowMenu;
  clear_screen(run);
  run.out.select_console();
  const bool double_entry = run.control.accounting_option == kDoubleEntryOption;
  print_at(run, 2, 27, kMenuTitle, kAttrReverse);
  print_at(run, 3, 27, kRelease, kAttrRed);
  print_at(run, 4, 12, double_entry ? kDoubleEntry : kSingleEntry, kAttrRed);
  print_at(run, 6, 13, kPrintSelected, kAttrRed);
  print_at(run, 10, 13, kExitToEnd, kAttrRed);
  print_at(run, 12, 12, kMenuRule, kAttrRed);
  print_at(run, 14, 13, kMenuPrompt, kAttrRed);
}

}  // namespace

int run_function_menu(Run& run) {
  // The accepted entry is offered again at the next showing, so Enter alone repeats it.
  std::string menu_entry;
  for (;;) {
    show_function_menu(run);
    run.step = kStepMenuEntry;
    menu_entry = upper_case(
        input_field(run, kEntryRow, kEntryColumn, kEntryWidth, kMenuEntries, menu_entry));
    if (menu_entry == kExitEntry) {
      run.step = kStepEndOfJob;
      run.out.end_line();
      return end_of_job(run, kExitNormal);
    }
    const Selection selection = select_transaction_file(run);
    if (selection.job_end) return *selection.job_end;
    if (!selection.choices) continue;
    run.step = kStepListing;
    run_listing(run, *selection.choices);
  }
}

}  // namespace tv::transprt
