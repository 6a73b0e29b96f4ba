#include "spread3/menu.h"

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
#include "framework/output.h"
#include "framework/report_texts.h"
#include "framework/startup.h"
#include "ledger/master_file.h"
#include "ledger/report_stops.h"
#include "ledger/spreadsheet_page.h"
#include "spread3/pass.h"
#include "spread3/questions.h"
#include "spread3/report.h"

namespace tv::spread3 {

namespace stops = ledger::stops::window;

namespace {

// The function menu, each line from column 13.
constexpr std::string_view kMenuTitle = "          FUNCTION   MENU";
constexpr std::string_view kMenuRelease = "            Release 1.2";
constexpr std::string_view kMenuAllAccounts = "1=Spreadsheet to include all accounts";
constexpr std::string_view kMenuDebitOnly = "2=Spreadsheet to include only Debit accounts";
constexpr std::string_view kExitReply = "E";

constexpr std::string_view kProcessInProgress = "*************Process in Progress*****************";

// Columns of the menu and of the note while the books are read.
constexpr int kMenuCol = 13;
constexpr int kInProgressCol = 10;

constexpr int kStepMenu = 3010;
constexpr int kStepMenuReply = 3020;
// The books prepared: a failure inside is reported with the ledger's own step.
constexpr int kStepPrepare = 3040;
constexpr int kStepFinish = 3900;

void print_menu(Run& run) {
  clear_screen(run.console);
  Output& out = run.out;
  const auto menu_line = [&out](std::string_view text) {
    out.tab(kMenuCol);
    out.line(text);
  };
  menu_line(kMenuTitle);
  menu_line(kMenuRelease);
  out.end_line();
  menu_line(kMenuAllAccounts);
  out.end_line();
  menu_line(kMenuDebitOnly);
  out.end_line();
  menu_line(kExitToEndOfJob);
  out.end_line();
  out.end_line();
}

// The menu reply: the account scope, or nothing for "E".
std::optional<AccountScope> show_three_month_menu(Run& run) {
  StepMarker step(run, kStepMenu);
  print_menu(run);
  step.next(kStepMenuReply);
  NamedQuestion question(run.console, run.answers.answer_for(answer::kReport, AnswerPart::kWhole),
                         std::string(kMenuPrompt));
  for (;;) {
    const std::string reply = upper_case(ask_text(run, kMenuPrompt, &question));
    if (reply == kExitReply) return std::nullopt;
    const Number choice = Number::parse(reply);
    if (choice == Number::from_int(1)) return AccountScope::kAll;
    if (choice == Number::from_int(2)) return AccountScope::kDebitOnly;
    run.out.line(kErrorTryAgain);
  }
}

// Prints "End of job" on the current device, closes the files that were opened and returns
// `status`.
int finish_three_month_job(Run& run, int status) {
  const StepMarker step(run, kStepFinish);
  // "End of job" goes to the device that printed the report; its line end leaves the printer
  // at column 1, so making the console current afterwards sends nothing more to it.
  return ledger::end_spreadsheet_job(run, status);
}

}  // namespace

int run_function_menu(Run& run) {
  const std::optional<AccountScope> scope = show_three_month_menu(run);
  if (!scope) return finish_three_month_job(run, kExitNormal);

  StepMarker step(run, stops::kStepOpenMaster);
  run.out.end_line();
  if (!ledger::open_master_file(run)) return finish_three_month_job(run, kExitAbnormal);

  run.out.end_line();
  run.out.tab(kInProgressCol);
  run.out.line(kProcessInProgress);

  ThreeMonthReport report;
  report.account_scope = *scope;
  report.heading = ledger::page_heading(run);
  step.next(kStepPrepare);
  ledger::ChartPass chart(three_month_screen(), *scope);
  chart.prepare(run);

  // The run questions come once the first record has been read, its progress line shown.
  step.next(kStepNextSorted);
  chart.read_first(run, true);
  ask_run_questions(run, report);

  run_window_pass(run, report, chart);
  return finish_three_month_job(run, kExitNormal);
}

}  // namespace tv::spread3
