#include "spread12/menu.h"

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/text.h"
#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/menu.h"
#include "framework/named_question.h"
#include "framework/report_texts.h"
#include "host/screen.h"
#include "ledger/chart_pass.h"
#include "ledger/master_file.h"
#include "ledger/report_stops.h"
#include "spread12/pass.h"
#include "spread12/questions.h"
#include "spread12/report.h"

namespace tv::spread12 {

namespace stops = ledger::stops::twelve_month;

namespace {

constexpr std::string_view kOptionRelease = "                     Release 1.11";
constexpr std::string_view kChoiceAll = "1=Spreadsheet to include all accounts.";
constexpr std::string_view kChoiceDebit = "2=Spreadsheet to include only Debit accounts.";
// The allowed entries; the empty entry at the end lets Enter alone through (all accounts).
constexpr std::string_view kMenuChoices = "*1*2*E**";

constexpr int kExitRow = 12;
constexpr int kChoiceRow = 16;
constexpr int kChoiceCol = 40;

constexpr int kStepMenu = 2000;
constexpr int kStepOpenMaster = 2010;
constexpr int kStepSortedPass = 2030;

// The "Read sorted record" line stays on the screen while the report goes to the printer.
constexpr bool kShowProgress = true;

// show_function_menu: the menu drawn; the accounts the report takes, or nothing for "E".
std::optional<AccountScope> show_function_menu(Run& run) {
  draw_function_menu(run,
                     {{.row = 5, .col = 12, .text = kOptionRelease},
                      {.row = 6, .col = 13, .text = kChoiceAll},
                      {.row = 8, .col = 13, .text = kChoiceDebit}},
                     kExitRow);
  NamedQuestion question(run.console, run.answers.answer_for(answer::kReport, AnswerPart::kWhole),
                         std::string(kMenuPrompt));
  const std::string choice =
      upper_case(input_field(run, kChoiceRow, kChoiceCol, 1, kMenuChoices, "", &question));
  if (choice == "E") return std::nullopt;
  return choice == "2" ? AccountScope::kDebitOnly : AccountScope::kAll;
}

// The accounts in key order into the report; every record is read with its progress line on
// the screen and handled on the printer.
void print_accounts(Run& run, TwelveMonthPass& pass, ledger::ChartPass& chart) {
  const StepMarker step(run, kStepSortedPass);
  for (;;) {
    const bool more = chart.next(run, kShowProgress);
    run.out.select_printer();
    if (!more) return;
    pass.account_into_report(chart);
  }
}

}  // namespace

int run_function_menu(Run& run) {
  StepMarker step(run, kStepMenu);
  const std::optional<AccountScope> scope = show_function_menu(run);
  run.out.end_line();
  if (!scope) return ledger::end_spreadsheet_job(run, kExitNormal);

  step.next(kStepOpenMaster);
  if (!ledger::open_master_file(run)) return ledger::end_spreadsheet_job(run, kExitAbnormal);
  run.out.end_line();

  step.next(stops::kStepPrepare);
  TwelveMonthReport report;
  report.account_scope = *scope;
  report.heading = ledger::page_heading(run);
  report.condensed_codes = run.control.condensed_codes;
  report.normal_codes = run.control.normal_codes;
  ledger::ChartPass chart(twelve_month_screen(), *scope);
  chart.prepare(run);

  // The report's questions come once the first record has been read.
  step.next(kStepSortedPass);
  chart.read_first(run, kShowProgress);
  ask_report_questions(run, report);
  TwelveMonthPass pass(run, report);

  print_accounts(run, pass, chart);
  return pass.end_report(chart);
}

}  // namespace tv::spread12
