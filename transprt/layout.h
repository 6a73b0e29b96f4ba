#ifndef TALLYVANE_TRANSPRT_LAYOUT_H_
#define TALLYVANE_TRANSPRT_LAYOUT_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/number.h"
#include "framework/edit_mask.h"
#include "framework/output.h"
#include "host/byte_sink.h"
#include "ledger/listing_totals.h"
#include "ledger/listing_writer.h"
#include "transprt/transaction_file.h"

namespace tv::transprt {

// What the page header and the detail lines show besides the records, fixed for one listing.
struct ListingHeading {
  std::string run_date;          // the session's date as printed ("3/7/86")
  std::string year_text;         // the system year as printed ("86")
  std::string system_id;         // the books' system ID ("AB")
  std::string month;             // the month's abbreviation as listed ("Jan"), may be empty
  std::string file_number_text;  // the monthly file number as plain text ("3")
  bool entry_dates = false;      // print entry dates where a record holds one
};

// The four totals categories, in the order a totals block prints them: the ledger's, whose
// listing totals both transprt and the books checker make (ledger/listing_totals.h).
using enum ledger::Category;
using Totals = ledger::ListingTotals;

// Lines a detail line and a totals block take on the page; the screen listing's pauses count
// them too.
inline constexpr int kDetailLineLines = 1;
inline constexpr int kTotalsBlockLines = 2;

// The empty lines that close a page bring its count up to this line.
inline constexpr int kLastPageLine = 66;

// The transaction listing's page layout: page headers with their page numbers, detail lines,
// totals blocks, dash lines and the empty lines that end a page, written to one Output (the
// printer or the screen, whichever is current). It counts the lines of the page it is on, so
// that its caller can decide when the page is full; it knows nothing of the file, the keyboard,
// the page breaks or the run's steps. The listing's writer hands it the detail lines and the
// totals blocks. `out` must outlive the layout.
class ListingLayout final : public ledger::ListingPages {
 public:
  ListingLayout(Output& out, ListingHeading heading);
  ListingLayout(const ListingLayout&) = delete;
  ListingLayout& operator=(const ListingLayout&) = delete;

  // The next page's header: run date, month, year, system ID and file number, the page
  // number, the column headings and a dash line. Counts its five lines.
  void print_page_header();

  // One transaction record as listed under its record number, with its entry date in the last
  // places of the description when the heading asks for entry dates and the record holds one.
  void print_detail_line(int64_t record_number, const TransactionRecord& record) override;

  // Counts the line of a detail line that is not printed: the end record and the end of the
  // file keep the place their line would take on the page.
  void count_unprinted_detail_line() { ++line_count_; }

  // Two lines: the label and the two encumbrance totals, then the two actual totals. A first
  // value too long for its place pushes the credit text to a line of its own (the tab rule),
  // which the line count does not see.
  void print_totals_block(std::string_view label, const Totals& totals) override;

  // The dash line that closes a company.
  void print_dash_line();

  // What the page header calls the listing: "Trans. for Mon. of JAN, 86, AB, file #1".
  [[nodiscard]] const std::string& title() const { return title_; }

  // The lines counted on the page so far.
  [[nodiscard]] int line_count() const { return line_count_; }

  // Empty lines take the page to its last line (no form feed); the next page starts its count.
  void end_page();

  // One line of text of its own, such as the note on a file that ended early or "End of
  // Report"; not counted, as nothing follows it on the page but the report's end.
  void print_line(std::string_view text);

 private:
  // A detail line laid out straight in the printer's buffer when it gives room, else sent by
  // the output as usual (the screen).
  void print_masked_line(const EditMask& mask, const MaskItem* items, size_t count);
  // The totals lines of a device that gives no room (the screen), laid out in the line buffer:
  // starts a totals line there on a fresh line of the listing.
  void start_totals_line();
  // Lays out one debit and credit pair in the line buffer and sends the line in one write.
  void print_totals_line(std::string_view debit_label, const Number& debit,
                         std::string_view credit_label, const Number& credit);

  Output& out_;
  const ListingHeading heading_;
  const std::string title_;  // as the header prints it, the month in capitals
  const EditMask plain_mask_;
  const EditMask entry_date_mask_;
  const std::string dash_line_;
  // Where the device gives no room, a totals line is laid out here under the same output rules
  // and leaves in one write: the totals blocks are most of a listing's lines, and each item
  // written on its own costs the device a write of its own.
  BufferSink line_sink_;
  Output line_out_{line_sink_, line_sink_};

  int line_count_ = 0;
  int64_t page_ = 0;
};

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_LAYOUT_H_
