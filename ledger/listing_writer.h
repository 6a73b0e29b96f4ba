#ifndef TALLYVANE_LEDGER_LISTING_WRITER_H_
#define TALLYVANE_LEDGER_LISTING_WRITER_H_

// The transaction listing's one writer of its blocks. A transaction and a totals block are each
// handed over once: the listing's page layout prints the lines, and when the run exports, each
// becomes a row of the listing's table ("JAN86-1", a name comma separated values repeat at the
// start of each row, the listings sharing one file). A transaction's row holds every field its
// line prints, as values where they are (its record number a number, its month and entry date
// dates), its entry date always, its amount signed (a debit positive, a credit negative) and
// again in its one totals column; a totals block's the company and center it closes and its
// four totals, which a workbook sums from the transactions' totals columns where that gives
// the printed figure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "documents/table_sink.h"
#include "framework/report_writer.h"
#include "framework/run_state.h"
#include "ledger/listing_totals.h"
#include "ledger/totals_level.h"
#include "ledger/transaction_record.h"

namespace tv::ledger {

// The printed side of the listing's blocks, which the program's page layout gives: it lays out
// the lines and counts them, and decides nothing.
class ListingPages {
 public:
  // One transaction record as listed under its record number.
  virtual void print_detail_line(int64_t record_number, const TransactionRecord& record) = 0;
  // A totals block that begins with `label`.
  virtual void print_totals_block(std::string_view label, const ListingTotals& totals) = 0;

 protected:
  ~ListingPages() = default;
};

// What the listing's export is named and dated by: the month as listed and the monthly file
// number name its table ("JAN86-1"), the page header's title names the document, and the
// system year and the fiscal year's first month give a month or a day without a year its year.
struct ListingName {
  std::string_view month;
  std::string_view year_text;
  std::string_view file_number_text;
  std::string_view title;  // "Trans. for Mon. of JAN, 86, AB, file #1"
  int system_year = 0;     // 1 to 99
  int first_month = 1;     // the calendar month the fiscal year begins with
};

// The calendar year of calendar month `month` (1 to 12) in the fiscal year the system year
// names. A fiscal year is named by the year it ends in: with a fiscal year from July, year 86
// runs from July 1985 to June 1986. Two-digit years 69 to 99 are 1969 to 1999, 00 to 68 are
// 2000 to 2068.
int calendar_year(int system_year, int first_month, int month);

// The first day of the month a transaction's date text names ("JAN", "jan", " Feb "), in the
// fiscal year; nothing for any other text.
std::optional<CalendarDate> transaction_month(std::string_view text, int system_year,
                                              int first_month);

// The day an entry date names: "M/D" in the fiscal year, or "M/D/YY" or "M/D/YYYY" (spaces
// around it aside); nothing for any other text or a day the calendar does not have.
std::optional<CalendarDate> entry_day(std::string_view text, int system_year, int first_month);

class ListingWriter final : public ReportWriter {
 public:
  // The blocks go to `pages`, which must outlive the writer, and to the session's export, whose
  // table begins here, named by `name`: the same listing twice is two tables.
  ListingWriter(Session& session, ListingPages& pages, const ListingName& name);

  // A transaction record's detail line.
  void detail_line(int64_t record_number, const TransactionRecord& record);

  // The totals block of `level` ("Center Totals", "Company Totals", "Grand Totals" as printed),
  // closing `company` and `center`, the last ones counted.
  void totals_block(TotalsLevel level, const ListingTotals& totals, std::string_view company,
                    std::string_view center);

 private:
  ListingPages& pages_;
  const int system_year_;
  const int first_month_;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_LISTING_WRITER_H_
