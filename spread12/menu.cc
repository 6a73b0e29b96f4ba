#include "spread12/menu.h"

#include <string>
#include <string_view>

#include "framework/error.h"
#include "framework/error_trap.h"
#include "framework/host/screen.h"
#include "framework/input.h"
#include "framework/menu.h"
#include "framework/text.h"
#include "ledger/account_sequence.h"
#include "ledger/master_file.h"
#include "spread12/options.h"
#include "spread12/page_layout.h"
#include "spread12/report.h"
#include "spread12/totals.h"

namespace tv::spread12 {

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
constexpr int kStepPrepare = 2020;
constexpr int kStepSortedPass = 2030;

// show_function_menu: the menu drawn, the accepted entry returned in capitals.
std::string show_function_menu(Run& run) {
  run.step = kStepMenu;
  draw_function_menu(run,
                     {{.row = 5, .col = 12, .text = kOptionRelease},
                      {.row = 6, .col = 13, .text = kChoiceAll},
                      {.row = 8, .col = 13, .text = kChoiceDebit}},
                     kExitRow);
  return upper_case(input_field(run, kChoiceRow, kChoiceCol, 1, kMenuChoices, ""));
}

enum class PassEnd { kEndRecord, kRanOut };

// The sorted pass: every record in key order into the report, up to the end record. The report
// questions are asked when the first record has been read. Returns at the end record, or when
// the key table ran out before one (the report still ends cleanly).
PassEnd run_sorted_pass(Run& run, TwelveMonthReport& report) {
  for (;;) {
    run.step = kStepSortedPass;
    const ledger::ChartPass::Read read =
        report.chart.next(run, true, report.account, report.company_name);
    if (!report.options_asked) ask_report_questions(run, report);
    run.out.select_printer();
    if (read == ledger::ChartPass::Read::kRanOut) return PassEnd::kRanOut;
    report.account_rows = Level{};
    if (read == ledger::ChartPass::Read::kEnd) return PassEnd::kEndRecord;
    if (ledger::left_out(report.account, report.account_scope)) continue;
    account_into_report(run, report);
  }
}

}  // namespace

int run_function_menu(Run& run) {
  TwelveMonthReport report;
  const std::string choice = show_function_menu(run);
  if (choice == "E") {
    run.out.end_line();
    return finish_job(run, report, kExitNormal);
  }
  report.account_scope = choice == "2" ? AccountScope::kDebitOnly : AccountScope::kAll;

  run.out.end_line();
  run.step = kStepOpenMaster;
  if (!ledger::open_master_file(run)) return finish_job(run, report, kExitAbnormal);
  report.master_open = true;

  run.out.end_line();
  run.step = kStepPrepare;
  build_month_heading(run, report);
  report.chart.prepare(run);

  const PassEnd end = run_sorted_pass(run, report);
  end_report(run, report, end == PassEnd::kRanOut);
  return finish_job(run, report, kExitNormal);
}

}  // namespace tv::spread12
