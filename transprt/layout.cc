/*
 * Lays out the transaction listing's pages on one Output: page headers, detail lines filled
 * through edit masks, two-line totals blocks, dash lines and the empty lines that end a page. A
 * running line count is raised by the header, detail, totals and dash printers and reset by
 * end_page, so the caller can judge when a page is full. Detail lines and totals blocks are laid
 * out straight in the output's buffer by a LineCursor whenever room() grants space, then
 * committed. Otherwise detail lines go through the Output item by item, and totals lines are built
 * in a private line buffer and sent in one write.
 */
#include "transprt/layout.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/text.h"
#include "framework/report_texts.h"

namespace tv::transprt {
namespace {

// Page header.
constexpr std::string_view kRunDateLabel = "Run Date: ";
constexpr std::string_view kTransForMonthLabel = "Trans. for Mon. of ";
constexpr std::string_view kHeaderSeparator = ", ";
// This label carries its own leading ", ", so no kHeaderSeparator is written before it.
constexpr std::string_view kFileNumberLabel = ", file #";
constexpr std::string_view kPageLabel = "Page ";
constexpr int kTitleColumn = 23;
constexpr int kPageColumn = 72;

struct Heading {
  int column;
  std::string_view text;
};
// The headings are kept in rising column order so that each tab moves right on the same line.
constexpr std::array<Heading, 9> kColumnHeadings = {{{2, "Recd"},
                                                     {7, "Date"},
                                                     {12, "Acct no"},
                                                     {21, kDescriptionColumnHead},
                                                     {45, "Co."},
                                                     {50, "Center"},
                                                     {61, "Amount"},
                                                     {69, "DrCr"},
                                                     {75, "Post"}}};
// These form the second heading line. "Ent dte" at column 37 falls inside the description's
// columns, and "no" at 45 sits under "Co.".
constexpr std::string_view kNumberTypeHeading = " # typ";
constexpr Heading kEntryDateHeading = {37, "Ent dte"};
constexpr Heading kCompanyNoHeading = {45, "no"};
constexpr int kDashLineWidth = 80;
// The five lines are the run-date line, an empty line, the two heading lines and the dash line.
constexpr int kPageHeaderLines = 5;

// Detail lines: without and with the entry date, which takes the last five places of the
// description.
constexpr std::string_view kPlainMask =
    "### // / / /      / /                     / / / /     / ########.##"
    "   //    //";
// The entry-date mask takes one more item than kPlainMask: 11 against 10, matching the two item
// lists in print_detail_line.
constexpr std::string_view kEntryDateMask =
    "### // / / /      / /                //   / / / /     / ########.##"
    "   //    //";

// Totals blocks.
constexpr std::string_view kEDebitLabel = "E-Debit Total is: ";
constexpr std::string_view kECreditLabel = "E-Credit Total is: ";
constexpr std::string_view kADebitLabel = "A-Debit Total is: ";
constexpr std::string_view kACreditLabel = "A-Credit Total is: ";
// A totals block puts its label at column 4, then each debit pair at 20 and each credit pair at
// 46.
constexpr int kTotalsLabelColumn = 4;
constexpr int kDebitColumn = 20;
constexpr int kCreditColumn = 46;

}  // namespace

// title_ reads heading_ after the move, which works because heading_ is declared before title_ and
// so is built first.
ListingLayout::ListingLayout(Output& out, ListingHeading heading)
    : out_(out),
      heading_(std::move(heading)),
      title_(std::string(kTransForMonthLabel) + upper_case(heading_.month) +
             std::string(kHeaderSeparator) + heading_.year_text + std::string(kHeaderSeparator) +
             heading_.system_id + std::string(kFileNumberLabel) + heading_.file_number_text),
      plain_mask_(kPlainMask),
      entry_date_mask_(kEntryDateMask),
      dash_line_(kDashLineWidth, '-') {}

void ListingLayout::print_page_header() {
  // page_ starts at 0, so it is raised before printing and the first header shows Page 1.
  ++page_;
  out_.text(kRunDateLabel);
  out_.text(heading_.run_date);
  out_.tab(kTitleColumn);
  out_.text(title_);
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
  if (heading_.entry_dates) {
    out_.tab(kEntryDateHeading.column);
    out_.text(kEntryDateHeading.text);
  }
  out_.tab(kCompanyNoHeading.column);
  out_.text(kCompanyNoHeading.text);
  out_.end_line();
  out_.line(dash_line_);
  // Counted once here, not per line, so the count must agree with the five lines written above.
  line_count_ += kPageHeaderLines;
}

void ListingLayout::print_detail_line(int64_t record_number, const TransactionRecord& r) {
  const Number number = Number::from_int(record_number);
  // Entry dates need both the heading's switch and a non-empty entry_date on this record; any
  // other case takes the plain mask.
  if (heading_.entry_dates && !r.entry_date.empty()) {
    const MaskItem items[] = {number,        r.entry_type, r.date,           r.account_number,
                              r.description, r.entry_date, r.company_number, r.center,
                              r.amount,      r.dr_cr,      r.posting_code};
    print_masked_line(entry_date_mask_, items, std::size(items));
  } else {
    const MaskItem items[] = {number,        r.entry_type,     r.date,   r.account_number,
                              r.description, r.company_number, r.center, r.amount,
                              r.dr_cr,       r.posting_code};
    print_masked_line(plain_mask_, items, std::size(items));
  }
  line_count_ += kDetailLineLines;
}

void ListingLayout::print_masked_line(const EditMask& mask, const MaskItem* items, size_t count) {
  // A null from room() means the device gives no buffer space, and the line is sent through the
  // output instead. The cursor starts at the output's current column, so its tabs land where the
  // output's own would.
  if (char* const at = out_.room(mask.room_for(items, count) + LineCursor::kLineEndRoom)) {
    LineCursor line(at, out_.column());
    line.masked(mask, items, count);
    out_.commit(line);
    return;
  }
  out_.masked(mask, items, count);
}

namespace {

// Lays out the items of a totals line after its label, its line end not included, on a
// LineCursor or an Output: both take the same items by the same rules.
template <typename Line>
void lay_totals_pair(Line& line, std::string_view debit_label, const Number& debit,
                     std::string_view credit_label, const Number& credit) {
  line.tab(kDebitColumn);
  line.text(debit_label);
  line.number(debit);
  line.tab(kCreditColumn);
  line.text(credit_label);
  line.number_last(credit);
}

// The most a totals line's pair takes with its line end: each tab at its most (a line end and
// its spaces), the longer label of each side, the values.
constexpr size_t kTotalsPairRoom = LineCursor::tab_room(kDebitColumn) +
                                   std::max(kEDebitLabel.size(), kADebitLabel.size()) +
                                   LineCursor::kNumberRoom + LineCursor::tab_room(kCreditColumn) +
                                   std::max(kECreditLabel.size(), kACreditLabel.size()) +
                                   Number::kPlainTextRoom + LineCursor::kLineEndRoom;

}  // namespace

void ListingLayout::print_totals_block(std::string_view label, const Totals& totals) {
  // Straight into the printer's buffer when it gives room: the block's two lines are laid out
  // there in one pass, from column 1 like the fresh line they stand for.
  const size_t room = LineCursor::tab_room(kTotalsLabelColumn) + label.size() + 2 * kTotalsPairRoom;
  // The room covers the label's tab, the label itself and both pairs; each pair's room already
  // includes its line end.
  if (char* const at = out_.room(room)) {
    LineCursor block(at, 1);
    block.tab(kTotalsLabelColumn);
    block.text(label);
    lay_totals_pair(block, kEDebitLabel, totals[kEDebit], kECreditLabel, totals[kECredit]);
    block.end_line();
    lay_totals_pair(block, kADebitLabel, totals[kADebit], kACreditLabel, totals[kACredit]);
    block.end_line();
    out_.commit(block);
  } else {
    start_totals_line();
    line_out_.tab(kTotalsLabelColumn);
    line_out_.text(label);
    print_totals_line(kEDebitLabel, totals[kEDebit], kECreditLabel, totals[kECredit]);
    start_totals_line();
    print_totals_line(kADebitLabel, totals[kADebit], kACreditLabel, totals[kACredit]);
  }
  // Two lines are counted even when the tab rule wraps a credit text onto an extra line.
  line_count_ += kTotalsBlockLines;
}

// The line buffer starts at column 1 like the fresh line of the listing it stands for.
void ListingLayout::start_totals_line() {
  // Ending the buffer's line resets its column to 1, and clearing the sink drops the line end that
  // this wrote. The buffer thus starts empty at column 1 without any line being sent to the
  // device.
  line_out_.end_line();
  line_sink_.clear();
}

void ListingLayout::print_totals_line(std::string_view debit_label, const Number& debit,
                                      std::string_view credit_label, const Number& credit) {
  lay_totals_pair(line_out_, debit_label, debit, credit_label, credit);
  // The whole laid-out pair leaves in one write to the real output.
  out_.line(line_sink_.bytes());
}

void ListingLayout::print_dash_line() {
  out_.line(dash_line_);
  ++line_count_;
}

void ListingLayout::end_page() {
  // The loop runs from line_count_ through kLastPageLine. For example, with 56 lines counted it
  // writes 11 empty lines. The next header then counts from 0.
  for (int line = line_count_; line <= kLastPageLine; ++line) out_.end_line();
  line_count_ = 0;
}

void ListingLayout::print_line(std::string_view text) {
  // Not counted, unlike the other printers.
  out_.line(text);
}

}  // namespace tv::transprt
