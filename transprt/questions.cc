/*
 * Runs one selection before each listing: it draws the fiscal-month menu, asks for a month
 * position and a monthly file number, builds the transaction file's name from them and opens it on
 * the drives, then asks about hard copy and entry dates. The month names come from
 * fiscal_month_list, whose empty position 0 lets a menu position index the list directly. Each
 * part runs under its own step of one StepMarker. A file found on no drive ends the job instead of
 * going back to the menu, and a hard copy leaves the printer current for the listing.
 */
#include "transprt/questions.h"

#include "base/error.h"
#include "base/text.h"
#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/menu.h"
#include "framework/named_question.h"
#include "framework/opener.h"
#include "framework/report_texts.h"
#include "framework/startup.h"
#include "transprt/transaction_file.h"

namespace tv::transprt {
namespace {

// The selection menu.
constexpr std::string_view kSelectionTitle = "      Select Transaction File Menu";
constexpr std::string_view kTransactionFileFor = "= Transaction file for ";
constexpr std::string_view kExitToMainMenu = "E = Exit to main menu ";
constexpr int kTitleColumn = 6;
constexpr int kPositionColumn = 12;
constexpr int kMonthTextColumn = 16;
constexpr int kExitColumn = 14;
constexpr int kMonthsInYear = 12;

constexpr std::string_view kFileSelectionPrompt = "Enter file selection to Sort/Print ";
constexpr std::string_view kFileNumberPrompt =
    "Enter the number file this is for this month (1-9) ";
constexpr std::string_view kHardCopyPrompt = "Do you want hard copy? Y/N ";
constexpr std::string_view kEntryDateQuestion = "Do you want to print the transaction ";
constexpr std::string_view kEntryDatePrompt = "entry date (overlays last of description)? Y/N ";
constexpr std::string_view kPrinterReadyPrompt = "Press `return' when printer is ready ";
constexpr std::string_view kExitAnswer = "E";

// A monthly file number is 1 or more and below this.
constexpr int kFileNumberLimit = 10;

// Steps of the selection.
constexpr int kStepSelectionMenu = 4100;
constexpr int kStepMonth = 4110;
constexpr int kStepFileNumber = 4120;
constexpr int kStepOpen = 4130;
constexpr int kStepNotFound = 4135;
constexpr int kStepHardCopy = 4140;
constexpr int kStepEntryDate = 4150;
constexpr int kStepPrinterReady = 4160;

void show_selection_menu(Run& run, const std::array<std::string, 13>& months) {
  Output& out = run.out;
  // The menu's columns count from a fresh line: finish the line the function menu's field
  // left before the screen is cleared.
  if (out.column() != 1) out.end_line();
  clear_screen(run.console);
  out.tab(kTitleColumn);
  out.line(kSelectionTitle);
  out.end_line();
  // Position 0 holds no month, so the menu lists positions 1 to 12 only.
  for (int position = 1; position <= kMonthsInYear; ++position) {
    out.tab(kPositionColumn);
    out.number(Number::from_int(position));
    out.tab(kMonthTextColumn);
    out.text(kTransactionFileFor);
    out.line(months[position]);
  }
  out.tab(kExitColumn);
  out.line(kExitToMainMenu);
  out.end_line();
}

// The month position chosen, or std::nullopt for E. A reply above 0 and below 0.5 rounds to
// position 0, which holds no month.
std::optional<int> ask_month_position(Run& run) {
  // Twelve is the highest month position accepted.
  const Number highest = Number::from_int(kMonthsInYear);
  NamedQuestion question(run.console,
                         run.answers.answer_for(answer::kListing, AnswerPart::kListingMonth),
                         std::string(kFileSelectionPrompt));
  for (;;) {
    const std::string reply = ask_text(run, kFileSelectionPrompt, &question);
    // E is compared in capitals, so e exits as well.
    if (upper_case(reply) == kExitAnswer) return std::nullopt;
    const Number value = Number::parse(reply);
    // The range is tested on the reply before rounding: 12.2 is refused although it would round to
    // 12, while 3.6 passes and becomes position 4.
    if (value > highest || value <= Number()) {
      run.out.line(kErrorTryAgain);
      continue;
    }
    return static_cast<int>(value.to_whole());
  }
}

std::string ask_file_number_text(Run& run) {
  const Number lowest = Number::from_int(1);
  const Number limit = Number::from_int(kFileNumberLimit);
  NamedQuestion question(run.console,
                         run.answers.answer_for(answer::kListing, AnswerPart::kListingFile),
                         std::string(kFileNumberPrompt));
  for (;;) {
    const Number number = ask_number(run, kFileNumberPrompt, &question);
    // The range is tested on the number as given, so a fraction such as 9.5 passes the test.
    if (number < lowest || number >= limit) {
      run.out.line(kErrorTryAgain);
      continue;
    }
    return number.bare_text();
  }
}

}  // namespace

// Position p holds names[p - 1]; position 0 is never assigned and stays an empty string.
std::array<std::string, 13> fiscal_month_list(const Number& first_month) {
  const std::array<std::string_view, 12> names = fiscal_month_names(first_month);
  std::array<std::string, 13> months;
  for (int position = 1; position <= kMonthsInYear; ++position) {
    months[position] = names[position - 1];
  }
  return months;
}

Selection select_transaction_file(Run& run) {
  const std::array<std::string, 13> months = fiscal_month_list(run.control.first_month);
  StepMarker step(run, kStepSelectionMenu);
  show_selection_menu(run, months);
  step.next(kStepMonth);
  const std::optional<int> position = ask_month_position(run);
  // An empty Selection, with neither choices nor a job end, sends the function menu back to
  // showing itself.
  if (!position) return {};

  ListingChoices choices;
  // A position of 0 picks the empty entry, leaving the month, and the month part of the file name,
  // empty.
  choices.month = months[*position];
  step.next(kStepFileNumber);
  choices.file_number_text = ask_file_number_text(run);

  step.next(kStepOpen);
  // The month goes into the name in capitals.
  const std::string name = ledger::transaction_file_name(upper_case(choices.month), run.year_text,
                                                         run.system_id, choices.file_number_text);
  // The job end comes back in the Selection rather than being returned here, so the function menu
  // returns it as the job's exit status.
  if (!open_on_drives(run, kTransactionFileNumber, kTransactionRecordLength, name)) {
    step.next(kStepNotFound);
    return {.choices = std::nullopt, .job_end = end_of_job(run, kExitAbnormal)};
  }

  step.next(kStepHardCopy);
  {
    NamedQuestion question(run.console, run.answers.answer_for(answer::kOutput, AnswerPart::kWhole),
                           std::string(kHardCopyPrompt));
    // Only a Y reply makes a hard copy.
    choices.hard_copy = ask_one_of(run, kHardCopyPrompt, kYesOrNo, {}, &question) == 'Y';
  }

  step.next(kStepEntryDate);
  {
    NamedQuestion question(run.console,
                           run.answers.answer_for(answer::kEntryDates, AnswerPart::kWhole),
                           std::string(kEntryDateQuestion) + std::string(kEntryDatePrompt));
    // The question's first line is printed again, after an empty line, with every asking.
    choices.entry_dates = ask_one_of(run, kEntryDatePrompt, kYesOrNo,
                                     {.first_line = kEntryDateQuestion}, &question) == 'Y';
  }

  if (choices.hard_copy) {
    // The printout begins with an empty line; the question itself stays on the screen.
    step.next(kStepPrinterReady);
    // The wait comes before the printer is selected so that its prompt appears on the console; the
    // listing's finish selects the console again.
    wait_for_printer(run, kPrinterReadyPrompt);
    run.out.select_printer();
  }
  return {.choices = choices, .job_end = std::nullopt};
}

}  // namespace tv::transprt
