#include "transprt/pass.h"

#include <array>
#include <string>
#include <string_view>

#include "base/number.h"
#include "base/text.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/report_texts.h"
#include "ledger/report_stops.h"
#include "transprt/layout.h"
#include "transprt/transaction_file.h"

namespace tv::transprt {

namespace stops = ledger::stops::listing;
namespace {

// Labels of the totals blocks.
constexpr std::string_view kCenterTotalsLabel = "Center Totals";
constexpr std::string_view kCompanyTotalsLabel = "Company Totals";
constexpr std::string_view kGrandTotalsLabel = "Grand Totals";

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

// The export's columns: every field a detail line prints, the entry date always, the four
// totals of a totals block, and the row's level.
constexpr std::array<std::string_view, 16> kExportHeadings = {
    "Record", "Type",  "Date", "Account", "Description", "Entry date", "Company",  "Center",
    "Amount", "Dr/Cr", "Post", "E-Debit", "E-Credit",    "A-Debit",    "A-Credit", "Level"};
constexpr size_t kFirstExportAmount = 8;  // "Amount"; the four totals follow after two texts
constexpr size_t kExportTotalsColumns = 4;

// The export's "Level" column.
constexpr std::string_view kTransactionLevel = "Transaction";
constexpr std::string_view kCenterLevel = "Center";
constexpr std::string_view kCompanyLevel = "Company";
constexpr std::string_view kGrandLevel = "Grand";

// The export shows the amounts in dollars and cents, as the listing prints them.
constexpr int kCents = 2;

// The listing's table in the export, named by its month, year and file number ("JAN86-1"), in
// letters and digits alone whatever the books' month names hold.
TableShape listing_table(const ListingChoices& choices, std::string_view year_text) {
  TableShape shape;
  for (const char c : upper_case(choices.month) + std::string(year_text)) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) shape.name.push_back(c);
  }
  shape.name.append("-").append(choices.file_number_text);
  shape.decimals = kCents;
  for (size_t c = 0; c < kExportHeadings.size(); ++c) {
    const bool amount =
        c == kFirstExportAmount ||
        (c >= kFirstExportAmount + 3 && c < kFirstExportAmount + 3 + kExportTotalsColumns);
    shape.columns.push_back(
        {std::string(kExportHeadings[c]), amount ? ColumnKind::kAmount : ColumnKind::kText});
  }
  return shape;
}

// The run values and the operator's choices that the page header and detail lines show.
ListingHeading listing_heading(const Run& run, const ListingChoices& choices) {
  ListingHeading heading;
  heading.run_date = run.run_date;
  heading.year_text = run.year_text;
  heading.system_id = run.system_id;
  heading.month = choices.month;
  heading.file_number_text = choices.file_number_text;
  heading.entry_dates = choices.entry_dates;
  return heading;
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
        layout_(run.out, listing_heading(run, choices)) {
    if (run.export_rows.on()) run.export_rows.begin_table(listing_table(choices, run.year_text));
  }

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
            print_totals_block(step, kCenterTotalsLabel, totals);
          } else {
            print_totals_block(step, kCompanyTotalsLabel, totals, kCloseCompany);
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
    layout_.print_detail_line(reader_.record_number(), record);
    export_detail_line(record);
    count_for_pause(step, kDetailLineLines);
    step.next(caller_step);
  }

  // A totals block, a part of the caller's step `step`, which is its own again afterwards. The
  // company's block closes with its dash line, in the same step as the block and its pause.
  void print_totals_block(StepMarker& step, std::string_view label, const Totals& totals,
                          bool close_company = false) {
    const int caller_step = run_.step();
    step.next(kStepTotalsBlock);
    layout_.print_totals_block(label, totals);
    export_totals_block(label, totals);
    count_for_pause(step, kTotalsBlockLines);
    if (close_company) layout_.print_dash_line();
    step.next(caller_step);
  }

  // The transaction as an export row: the fields its detail line prints and its entry date.
  void export_detail_line(const TransactionRecord& r) {
    ExportRows& rows = run_.export_rows;
    if (!rows.on()) return;
    rows.amount(Number::from_int(reader_.record_number()));
    for (const std::string* field : {&r.entry_type, &r.date, &r.account_number, &r.description,
                                     &r.entry_date, &r.company_number, &r.center}) {
      rows.text(*field);
    }
    rows.amount(r.amount);
    rows.text(r.dr_cr);
    rows.text(r.posting_code);
    for (size_t c = 0; c < kExportTotalsColumns; ++c) rows.blank();
    rows.text(kTransactionLevel);
    rows.end_row(RowLevel::kDetail);
  }

  // A totals block as an export row: the company and center it closes (the grand totals none),
  // its label and its four totals.
  void export_totals_block(std::string_view label, const Totals& totals) {
    ExportRows& rows = run_.export_rows;
    if (!rows.on()) return;
    const bool grand = label == kGrandTotalsLabel;
    const bool center = label == kCenterTotalsLabel;
    for (int c = 0; c < 4; ++c) rows.blank();  // record, type, date, account
    rows.text(label);
    rows.blank();  // entry date
    rows.text(grand ? std::string_view() : std::string_view(sums_.last_company()));
    rows.text(center ? std::string_view(sums_.last_center()) : std::string_view());
    for (int c = 0; c < 3; ++c) rows.blank();  // amount, Dr/Cr, posting code
    for (const Number& total : totals) rows.amount(total);
    rows.text(center ? kCenterLevel : grand ? kGrandLevel : kCompanyLevel);
    rows.end_row(center  ? RowLevel::kCenterTotal
                 : grand ? RowLevel::kGrandTotal
                         : RowLevel::kCompanyTotal);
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
    print_totals_block(step, kGrandTotalsLabel, sums_.grand());
    step.next(kStepClose);
    run_.files.close(kTransactionFileNumber);
    step.next(kStepEndOfReport);
    layout_.print_line(kEndOfReport);
    run_.export_rows.end_table();
    run_.out.select_console();
    if (!hard_copy_) pause(step);
    run_.out.select_console();
  }

  Run& run_;
  const bool hard_copy_;
  TransactionReader reader_;
  ListingLayout layout_;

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
