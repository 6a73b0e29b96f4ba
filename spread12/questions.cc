/*
 * Asks the report's two options on a cleared screen and writes the answers into the report. Each
 * question goes through a NamedQuestion fed by the answer stored under its name. Once the options
 * are set, the print masks are compiled and output is handed to the printer when it is ready. Each
 * stage runs under its own step number.
 */
#include "spread12/questions.h"

#include <string>
#include <string_view>

#include "base/text.h"
#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/menu.h"
#include "framework/named_question.h"
#include "framework/report_texts.h"
#include "ledger/spreadsheet_page.h"

namespace tv::spread12 {

namespace {

constexpr std::string_view kTypeQuestion =
    "Do you want full size type, (wide carriage required)? Y/N ";

constexpr int kStepBalancesQuestion = 2200;
constexpr int kStepTypeQuestion = 2210;
constexpr int kStepPrinterReady = 2220;

}  // namespace

void ask_report_questions(Run& run, TwelveMonthReport& report) {
  StepMarker step(run, kStepBalancesQuestion);
  clear_screen(run.console);
  {
    NamedQuestion question(run.console,
                           run.answers.answer_for(answer::kBalances, AnswerPart::kWhole),
                           std::string(ledger::kBalancesQuestion));
    // Only 'A' selects all balances; any other accepted answer selects plan only.
    report.balance_mode =
        ask_one_of(run, ledger::kBalancesQuestion, kAllOrPlanOnly, {}, &question) == 'A'
            ? BalanceMode::kAllBalances
            : BalanceMode::kPlanOnly;
  }
  step.next(kStepTypeQuestion);
  {
    NamedQuestion question(run.console, run.answers.answer_for(answer::kType, AnswerPart::kWhole),
                           std::string(kTypeQuestion));
    report.full_size = ask_one_of(run, kTypeQuestion, kYesOrNo, {}, &question) == 'Y';
  }

  clear_screen(run.console);
  // The masks must exist before any block prints, because print_totals_block dereferences
  // report.masks.
  report.masks.emplace();

  step.next(kStepPrinterReady);
  wait_for_printer(run, ledger::kPrinterReadyPrompt);
  run.out.select_printer();
}

}  // namespace tv::spread12
