#include "transprt/pass.h"

#include <string>
#include <string_view>

#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/report_texts.h"
#include "framework/startup.h"
#include "ledger/report_stops.h"
#include "transprt/layout.h"
#include "transprt/transaction_file.h"

namespace tv::transprt {

namespace stops = ledger::stops::listing;
namespace {

// A screen listing waits for the operator after this many counted lines.
constexpr int kPauseLines = 13;

// A page ends once this many lines are counted; the layout's empty lines then take it to its
// last line.
constexpr int kPageFullLines = 56;

// The company's totals block closes with the company's dash line.
constexpr bool kCloseCompany = true;

// Steps of the listing.
constexpr int kStepStart = 4200;
constexpr int kStepPageHeader = 4300;
constexpr int kStepTotalsBlock = 4510;
constexpr int kStepDetailLine = 4520;
constexpr int kStepPageEnd = 4530;
constexpr int kStepPause = 4540;
constexpr int kStepFinish = 4600;
constexpr int kStepClose = 4610;
constexpr int kStepEndOfReport = 4620;

// The run values and the operator's choices that the page header and detail lines show.
ListingHeading listing_heading(const StartupValues& values, const ListingChoices& choices) {
  ListingHeading heading;
  heading.run_date = values.run_date;
  heading.year_text = values.year_text;
  heading.system_id = values.system_id;
  heading.month = choices.month;
  heading.file_number_text = choices.file_number_text;
  heading.entry_dates = choices.entry_dates;
  return heading;
}

// The system year as its two digits (the set-up takes 1 to 99).
int two_digit_year(const Number& system_year) {
  constexpr int64_t kCentury = 100;
  return static_cast<int>((system_year.round_to(0).to_whole() % kCentury + kCentury) % kCentury);
}

// One pass over the transaction file: it reads the records, decides the center and company
// breaks, keeps the totals, pauses the screen listing and sets the step the error trap reports;
// the layout writes the lines. Each layout call is made under the step of the listing's part
// that prints it.
class Listing {
 public:
  Listing(Run& run, const ListingChoices& choices)
      : run_(run),
        hard_copy_(choices.hard_copy),
        reader_(run, choices.hard_copy),
        layout_(run.out, listing_heading(run, choices)),
        writer_(run, layout_,
                {.month = choices.month,
                 .year_text = run.year_text,
                 .file_number_text = choices.file_number_text,
                 .title = layout_.title(),
                 .system_year = two_digit_year(run.system_year),
                 .first_month = first_calendar_month(run.control.first_month)}) {}

  void print() {
    StepMarker step(run_, kStepStart);
    if (!reader_.read_header()) {
      print_page_header();
      finish(stops::kNoHeaderRecordNote);
      return;
    }
    print_page_header();
    std::string_view note;
    while (!end_) {
      RecordKind kind = reader_.next_record();
      while (kind == RecordKind::kSkipped) kind = reader_.next_record();
      if (kind == RecordKind::kEndOfFile) note = stops::kNoEndRecordNote;
      take_record(kind, step);
      step.next(kStepStart);
      if (layout_.line_count() >= kPageFullLines) start_next_page();
    }
    finish(note);
  }

 private:
  void print_page_header() {
    const StepMarker step(run_, kStepPageHeader);
    layout_.print_page_header();
  }

  // The page ends with its empty lines and the next one begins with its header.
  void start_next_page() {
    const StepMarker step(run_, kStepPageEnd);
    layout_.end_page();
    print_page_header();
  }

  // One record that is not skipped: its break, its totals, its detail line. The end record
  // and the end of the file close the last center and company. A record's steps are parts of
  // the listing's step `step`, which the caller takes back after the record: a marker of their
  // own for each record and each break would ask the C++ runtime, twice a part, whether an
  // exception is on its way, a few percent of the whole listing.
  void take_record(RecordKind kind, StepMarker& step) {
    const TransactionRecord& record = reader_.record();
    if (kind != RecordKind::kTransaction) end_ = true;
    step.next(stops::kStepTotals);
    // The totals (the ledger's rule of which totals an amount goes into at each break); the
    // blocks of the totals a break closes, then the record's line, are printed between.
    sums_.take(
        {kind, reader_.record_number(), record.entry_type, record.dr_cr, record.amount,
         record.company_number, record.center},
        [&](ledger::ListingLevel level, const Totals& totals) {
          if (level == ledger::ListingLevel::kCenter) {
            print_totals_block(step, ledger::TotalsLevel::kCenter, totals);
          } else {
            print_totals_block(step, ledger::TotalsLevel::kCompany, totals, kCloseCompany);
          }
        },
        [&] {
          // The end record and the end of the file print no detail line but keep its place.
          if (kind == RecordKind::kTransaction) {
            print_detail_line(record, step);
          } else {
            layout_.count_unprinted_detail_line();
          }
        });
  }

  // The detail line and its pause, a part of the caller's step `step` like a totals block.
  void print_detail_line(const TransactionRecord& record, StepMarker& step) {
    const int caller_step = run_.step();
    step.next(kStepDetailLine);
    writer_.detail_line(reader_.record_number(), record);
    count_for_pause(step, kDetailLineLines);
    step.next(caller_step);
  }

  // A totals block, a part of the caller's step `step`, which is its own again afterwards. The
  // company's block closes with its dash line, in the same step as the block and its pause.
  void print_totals_block(StepMarker& step, ledger::TotalsLevel level, const Totals& totals,
                          bool close_company = false) {
    const int caller_step = run_.step();
    step.next(kStepTotalsBlock);
    writer_.totals_block(level, totals, sums_.last_company(), sums_.last_center());
    count_for_pause(step, kTotalsBlockLines);
    if (close_company) layout_.print_dash_line();
    step.next(caller_step);
  }

  // The screen listing stops every thirteen or so counted lines; the printer never waits. The
  // pause is a part of the step whose lines filled the screen.
  void count_for_pause(StepMarker& step, int lines) {
    if (hard_copy_) return;
    pause_count_ += lines;
    if (pause_count_ >= kPauseLines) {
      pause(step);
      pause_count_ = 0;
    }
  }

  void pause(StepMarker& step) {
    step.next(kStepPause);
    ask_line(run_, kPressReturn);
  }

  void finish(std::string_view note) {
    StepMarker step(run_, kStepFinish);
    if (!note.empty()) layout_.print_line(note);
    print_totals_block(step, ledger::TotalsLevel::kGrand, sums_.grand());
    step.next(kStepClose);
    run_.files.close(kTransactionFileNumber);
    step.next(kStepEndOfReport);
    writer_.end_of_report();
    run_.out.select_console();
    if (!hard_copy_) pause(step);
    run_.out.select_console();
  }

  Run& run_;
  const bool hard_copy_;
  TransactionReader reader_;
  ListingLayout layout_;
  ledger::ListingWriter writer_;

  ledger::ListingSums<> sums_;
  bool end_ = false;
  int pause_count_ = 0;
};

}  // namespace

void run_listing(Run& run, const ListingChoices& choices) {
  Listing listing(run, choices);
  listing.print();
}

}  // namespace tv::transprt
