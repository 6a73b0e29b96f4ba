/*
 * Asks the report's two questions on a cleared screen, repeating each until a valid answer. It
 * records the balance mode and type size in the report, builds fresh print masks, then waits for
 * the printer and selects it for output.
 */
#include "spread12/options.h"

#include <string>
#include <string_view>

#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/menu.h"
#include "framework/text.h"
#include "ledger/spreadsheet_page.h"

namespace tv::spread12 {

namespace {

constexpr std::string_view kTypeQuestion =
    "Do you want full size type, (wide carriage required)? Y/N ";

constexpr int kStepBalancesQuestion = 2200;
constexpr int kStepTypeQuestion = 2210;
constexpr int kStepPrinterReady = 2220;

// Asks `question` until the answer, in capitals, is `first` or `second`; returns it.
std::string ask_one_of(Run& run, std::string_view question, std::string_view first,
                       std::string_view second) {
  for (;;) {
    std::string answer = upper_case(ask_text(run, question));
    // The comparison follows upper-casing, so lower-case "a", "p", "y" and "n" are accepted too.
    if (answer == first || answer == second) return answer;
    run.out.line(kErrorTryAgain);
  }
}

}  // namespace

void ask_report_questions(Run& run, TwelveMonthReport& report) {
  StepMarker step(run, kStepBalancesQuestion);
  clear_screen(run);
  // A means all balances; P, the only other answer ask_one_of lets through, means plan only.
  report.balance_mode = ask_one_of(run, ledger::kBalancesQuestion, "A", "P") == "A"
                            ? BalanceMode::kAllBalances
                            : BalanceMode::kPlanOnly;
  step.next(kStepTypeQuestion);
  report.full_size = ask_one_of(run, kTypeQuestion, "Y", "N") == "Y";

  clear_screen(run);
  // emplace replaces any masks already built, so each call starts from newly made masks.
  report.masks.emplace();

  step.next(kStepPrinterReady);
  wait_for_printer(run, ledger::kPrinterReadyPrompt);
  run.out.select_printer();
}

}  // namespace tv::spread12
