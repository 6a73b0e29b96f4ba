/*
 * Asks the run questions of the three-month report and stores each answer in the report. The
 * questions are the window's first month (chosen from a numbered list of the twelve month
 * headings), all balances or plan only, and printer or screen. The page size then follows from the
 * device. For the printer, the ready pause comes before the printer is made current.
 */
#include "spread3/questions.h"

#include <string_view>

#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/menu.h"
#include "framework/named_question.h"
#include "framework/output.h"
#include "framework/report_texts.h"
#include "ledger/spreadsheet_page.h"

namespace tv::spread3 {

namespace {

constexpr std::string_view kWindowHeading = "3 month report 'window' selection:";
constexpr std::string_view kWindowListEquals = "= ";
constexpr std::string_view kWindowPrompt = "Enter the month for beginning of report (1-10) ";
// The window holds three months, so 10 is the last start that keeps months 10, 11 and 12 inside
// the year.
constexpr int kLastWindowStart = 10;
constexpr std::string_view kHardCopyPrompt = "Do you want hard copy? Y/N ";
constexpr int kPrinterPageSize = 48;
constexpr int kScreenPageSize = 20;

// Columns of the window list.
constexpr int kWindowHeadingCol = 15;
constexpr int kWindowNumberCol = 28;
constexpr int kWindowMonthCol = 32;

constexpr int kStepWindow = 3100;
constexpr int kStepBalances = 3110;
constexpr int kStepHardCopy = 3120;
constexpr int kStepPrinterReady = 3130;

int ask_window(Run& run, const ThreeMonthReport& report) {
  clear_screen(run.console);
  Output& out = run.out;
  out.tab(kWindowHeadingCol);
  out.line(kWindowHeading);
  out.end_line();
  // All twelve headings are listed, even though only 1 to 10 can be chosen.
  for (int i = 1; i <= 12; ++i) {
    out.tab(kWindowNumberCol);
    out.number(Number::from_int(i));
    out.tab(kWindowMonthCol);
    out.text(kWindowListEquals);
    out.line(report.heading.month_heading[i - 1]);
  }
  out.end_line();
  NamedQuestion question(run.console, run.answers.answer_for(answer::kWindow, AnswerPart::kWhole),
                         std::string(kWindowPrompt));
  for (;;) {
    const Number m = ask_number(run, kWindowPrompt, &question);
    if (m < Number::from_int(1)) {
      out.line(kErrorTryAgain);
      continue;
    }
    // A reply above 10, such as 12, gives 10 instead of another try, while a reply below 1 is
    // refused and asked again.
    if (m > Number::from_int(kLastWindowStart)) return kLastWindowStart;
    // Between 1 and 10: rounded halves away from zero, so never outside 1 to 10.
    return static_cast<int>(m.to_whole());
  }
}

}  // namespace

void ask_run_questions(Run& run, ThreeMonthReport& report) {
  StepMarker step(run, kStepWindow);
  report.window_start = ask_window(run, report);
  step.next(kStepBalances);
  {
    NamedQuestion question(run.console,
                           run.answers.answer_for(answer::kBalances, AnswerPart::kWhole),
                           std::string(ledger::kBalancesQuestion));
    // Only the letter 'A' gives all balances, and any other choice gives plan only.
    report.balance_mode = ask_one_of(run, ledger::kBalancesQuestion, kAllOrPlanOnly,
                                     {.clear_screen = true}, &question) == 'A'
                              ? BalanceMode::kAllBalances
                              : BalanceMode::kPlanOnly;
  }
  step.next(kStepHardCopy);
  {
    NamedQuestion question(run.console, run.answers.answer_for(answer::kOutput, AnswerPart::kWhole),
                           std::string(kHardCopyPrompt));
    report.hard_copy = ask_one_of(run, kHardCopyPrompt, kYesOrNo, {}, &question) == 'Y';
  }
  // page_full is true only once line_count exceeds this, so a screen page can run a few lines past
  // 20.
  report.page_size = report.hard_copy ? kPrinterPageSize : kScreenPageSize;
  clear_screen(run.console);

  // The printer is made current after the screen is cleared, so the pass that follows prints its
  // first page header there.
  if (report.hard_copy) {
    step.next(kStepPrinterReady);
    wait_for_printer(run, ledger::kPrinterReadyPrompt);
    run.out.select_printer();
  }
}

}  // namespace tv::spread3
