#include "transprt/listing.h"

#include <array>
#include <string>
#include <string_view>

#include "framework/edit_mask.h"
#include "framework/host/byte_sink.h"
#include "framework/input.h"
#include "framework/menu.h"
#include "framework/number.h"
#include "framework/text.h"
#include "transprt/transaction_file.h"

namespace tv::transprt {
namespace {

// Page header.
constexpr std::string_view kRunDateLabel = "Run Date: ";
constexpr std::string_view kTransForMonthLabel = "Trans. for Mon. of ";
constexpr std::string_view kHeaderSeparator = ", ";
constexpr std::string_view kFileNumberLabel = ", file #";
constexpr std::string_view kPageLabel = "Page ";
constexpr int kTitleColumn = 23;
constexpr int kPageColumn = 72;

struct Heading {
  int column;
  std::string_view text;
};
constexpr std::array<Heading, 9> kColumnHeadings = {{{2, "Recd"},
                                                     {7, "Date"},
                                                     {12, "Acct no"},
                                                     {21, "------Description------"},
                                                     {45, "Co."},
                                                     {50, "Center"},
                                                     {61, "Amount"},
                                                     {69, "DrCr"},
                                                     {75, "Post"}}};
constexpr std::string_view kNumberTypeHeading = " # typ";
constexpr Heading kEntryDateHeading = {37, "Ent dte"};
constexpr Heading kCompanyNoHeading = {45, "no"};
constexpr int kDashLineWidth = 80;
constexpr int kPageHeaderLines = 5;

// Detail lines: without and with the entry date, which takes the last five places of the
// description.
constexpr std::string_view kPlainMask =
    "### // / / /      / /                     / / / /     / ########.##"
    "   //    //";
constexpr std::string_view kEntryDateMask =
    "### // / / /      / /                //   / / / /     / ########.##"
    "   //    //";

// Totals blocks.
constexpr std::string_view kCenterTotalsLabel = "Center Totals";
constexpr std::string_view kCompanyTotalsLabel = "Company Totals";
constexpr std::string_view kGrandTotalsLabel = "Grand Totals";
constexpr std::string_view kEDebitLabel = "E-Debit Total is: ";
constexpr std::string_view kECreditLabel = "E-Credit Total is: ";
constexpr std::string_view kADebitLabel = "A-Debit Total is: ";
constexpr std::string_view kACreditLabel = "A-Credit Total is: ";
constexpr int kTotalsLabelColumn = 4;
constexpr int kDebitColumn = 20;
constexpr int kCreditColumn = 46;

constexpr std::string_view kPressReturn = "Press return to continue ";

// A page ends once this many lines are counted; the empty lines that close it bring the count
// up to kLastPageLine.
constexpr int kPageFullLines = 56;
constexpr int kLastPageLine = 66;
// A screen listing waits for the operator after this many counted lines.
constexpr int kPauseLines = 13;

// Lines counted for a record by the break it causes: the detail line alone, the center block
// and the detail line, or both blocks, the dash line and the detail line (the end record
// counts its detail line although it is not printed).
constexpr int kLinesNoBreak = 1;
constexpr int kLinesCenterBreak = 3;
constexpr int kLinesCompanyBreak = 6;

// Steps of the listing.
constexpr int kStepStart = 4200;
constexpr int kStepPageHeader = 4300;
constexpr int kStepTotals = 4500;
constexpr int kStepTotalsBlock = 4510;
constexpr int kStepDetailLine = 4520;
constexpr int kStepPageEnd = 4530;
constexpr int kStepPause = 4540;
constexpr int kStepFinish = 4600;
constexpr int kStepClose = 4610;
constexpr int kStepEndOfReport = 4620;

// The four totals categories, in the order a totals block prints them.
enum Category { kEDebit = 0, kECredit = 1, kADebit = 2, kACredit = 3 };
using Totals = std::array<Number, 4>;

// Dr/Cr code and entry type choose the category; every combination that is not a clear
// encumbrance or actual debit, or an encumbrance credit, is counted as an actual credit.
Category totals_category(const TransactionRecord& record) {
  if (record.dr_cr == "D" && record.entry_type == "E") return kEDebit;
  if (record.dr_cr == "D" && record.entry_type == "A") return kADebit;
  if (record.dr_cr == "C" && record.entry_type == "E") return kECredit;
  return kACredit;
}

class Listing {
 public:
  Listing(Run& run, const ListingChoices& choices)
      : run_(run),
        out_(run.out),
        choices_(choices),
        month_(upper_case(choices.month)),
        reader_(run, choices.hard_copy),
        plain_mask_(kPlainMask),
        entry_date_mask_(kEntryDateMask),
        dash_line_(kDashLineWidth, '-') {}

  void print() {
    run_.step = kStepStart;
    if (!reader_.read_header()) {
      print_page_header();
      finish(kNoHeaderRecordNote);
      return;
    }
    print_page_header();
    line_count_ += kPageHeaderLines;
    std::string_view note;
    while (!end_) {
      RecordKind kind = reader_.next_record();
      while (kind == RecordKind::kSkipped) kind = reader_.next_record();
      if (kind == RecordKind::kEndOfFile) note = kNoEndRecordNote;
      take_record(kind);
      if (line_count_ >= kPageFullLines) {
        end_page();
        print_page_header();
        if (!end_) line_count_ += kPageHeaderLines;
      }
    }
    finish(note);
  }

 private:
  void print_page_header() {
    run_.step = kStepPageHeader;
    ++page_;
    out_.text(kRunDateLabel);
    out_.text(run_.run_date);
    out_.tab(kTitleColumn);
    out_.text(kTransForMonthLabel);
    out_.text(month_);
    out_.text(kHeaderSeparator);
    out_.text(run_.year_text);
    out_.text(kHeaderSeparator);
    out_.text(run_.system_id);
    out_.text(kFileNumberLabel);
    out_.text(choices_.file_number_text);
    out_.tab(kPageColumn);
    out_.text(kPageLabel);
    out_.number_last(Number::from_int(page_));
    out_.end_line();
    out_.end_line();
    for (const Heading& heading : kColumnHeadings) {
      out_.tab(heading.column);
      out_.text(heading.text);
    }
    out_.end_line();
    out_.text(kNumberTypeHeading);
    if (choices_.entry_dates) {
      out_.tab(kEntryDateHeading.column);
      out_.text(kEntryDateHeading.text);
    }
    out_.tab(kCompanyNoHeading.column);
    out_.text(kCompanyNoHeading.text);
    out_.end_line();
    out_.line(dash_line_);
  }

  // One record that is not skipped: its break, its totals, its detail line. The end record
  // and the end of the file close the last center and company.
  void take_record(RecordKind kind) {
    const TransactionRecord& record = reader_.record();
    bool company_changed = false;
    bool center_changed = false;
    if (kind != RecordKind::kTransaction) {
      end_ = true;
      company_changed = true;
      center_changed = true;
    } else if (reader_.record_number() != 2) {
      company_changed = record.company_number != previous_company_;
      center_changed = record.center != previous_center_;
    }

    // The physical end of the file has no amount to add; the end record's amount counts.
    const bool has_amount = kind != RecordKind::kEndOfFile;
    const Category category = has_amount ? totals_category(record) : kACredit;
    run_.step = kStepTotals;
    if (has_amount) grand_[category] += record.amount;

    if (company_changed) {
      print_totals_block(kCenterTotalsLabel, center_);
      center_ = Totals{};
      print_totals_block(kCompanyTotalsLabel, company_);
      company_ = Totals{};
      out_.line(dash_line_);
      line_count_ += kLinesCompanyBreak;
    } else if (center_changed) {
      print_totals_block(kCenterTotalsLabel, center_);
      center_ = Totals{};
      line_count_ += kLinesCenterBreak;
    } else {
      line_count_ += kLinesNoBreak;
    }
    if (kind == RecordKind::kTransaction) print_detail_line(record);
    if (has_amount) {
      run_.step = kStepTotals;
      company_[category] += record.amount;
      center_[category] += record.amount;
      previous_company_ = record.company_number;
      previous_center_ = record.center;
    }
  }

  void print_detail_line(const TransactionRecord& r) {
    run_.step = kStepDetailLine;
    const Number number = Number::from_int(reader_.record_number());
    if (choices_.entry_dates && !r.entry_date.empty()) {
      out_.masked(entry_date_mask_,
                  {number, r.entry_type, r.date, r.account_number, r.description, r.entry_date,
                   r.company_number, r.center, r.amount, r.dr_cr, r.posting_code});
    } else {
      out_.masked(plain_mask_, {number, r.entry_type, r.date, r.account_number, r.description,
                                r.company_number, r.center, r.amount, r.dr_cr, r.posting_code});
    }
    count_for_pause(1);
  }

  // Two lines; a first value too long for its place pushes the credit text to a line of its
  // own (the tab rule), which the line count does not see.
  void print_totals_block(std::string_view label, const Totals& totals) {
    run_.step = kStepTotalsBlock;
    start_totals_line();
    line_out_.tab(kTotalsLabelColumn);
    line_out_.text(label);
    print_totals_line(kEDebitLabel, totals[kEDebit], kECreditLabel, totals[kECredit]);
    start_totals_line();
    print_totals_line(kADebitLabel, totals[kADebit], kACreditLabel, totals[kACredit]);
    count_for_pause(2);
  }

  // A totals line always starts a fresh line of the listing. It is laid out under the same
  // output rules in a line buffer that starts at column 1 too, and leaves for the device in
  // one write: the totals blocks are most of a listing's lines, and each item written on its
  // own costs the printer a write of its own.
  void start_totals_line() {
    line_out_.end_line();
    line_sink_.clear();
  }

  void print_totals_line(std::string_view debit_label, const Number& debit,
                         std::string_view credit_label, const Number& credit) {
    line_out_.tab(kDebitColumn);
    line_out_.text(debit_label);
    line_out_.number(debit);
    line_out_.tab(kCreditColumn);
    line_out_.text(credit_label);
    line_out_.number_last(credit);
    out_.line(line_sink_.bytes());
  }

  // The screen listing stops every thirteen or so counted lines; the printer never waits.
  void count_for_pause(int lines) {
    if (choices_.hard_copy) return;
    pause_count_ += lines;
    if (pause_count_ >= kPauseLines) {
      run_.step = kStepPause;
      ask_line(run_, kPressReturn);
      pause_count_ = 0;
    }
  }

  // No form feed: empty lines take the page to its last line.
  void end_page() {
    run_.step = kStepPageEnd;
    for (int line = line_count_; line <= kLastPageLine; ++line) out_.end_line();
    line_count_ = 0;
  }

  void finish(std::string_view note) {
    run_.step = kStepFinish;
    if (!note.empty()) out_.line(note);
    print_totals_block(kGrandTotalsLabel, grand_);
    run_.step = kStepClose;
    run_.files.close(kTransactionFileNumber);
    run_.step = kStepEndOfReport;
    out_.line(kEndOfReport);
    out_.select_console();
    if (!choices_.hard_copy) {
      run_.step = kStepPause;
      ask_line(run_, kPressReturn);
    }
    out_.select_console();
  }

  Run& run_;
  Output& out_;
  const ListingChoices& choices_;
  const std::string month_;
  TransactionReader reader_;
  const EditMask plain_mask_;
  const EditMask entry_date_mask_;
  const std::string dash_line_;
  BufferSink line_sink_;
  Output line_out_{line_sink_, line_sink_};

  Totals center_{};
  Totals company_{};
  Totals grand_{};
  std::string previous_company_;
  std::string previous_center_;
  bool end_ = false;
  int line_count_ = 0;
  int64_t page_ = 0;
  int pause_count_ = 0;
};

}  // namespace

void run_listing(Run& run, const ListingChoices& choices) {
  Listing listing(run, choices);
  listing.print();
}

}  // namespace tv::transprt
