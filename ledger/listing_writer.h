#ifndef TALLYVANE_LEDGER_LISTING_WRITER_H_
#define TALLYVANE_LEDGER_LISTING_WRITER_H_

// The transaction listing's one writer of its blocks. A transaction and a totals block are each
// handed over once: the listing's page layout prints the lines, and when the run exports, each
// becomes a row of the listing's table: a transaction with every field its line prints and its
// entry date, a totals block with the company and center it closes and its four totals.

#include <cstdint>
#include <string_view>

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

// What names the listing's table in the export ("JAN86-1"): the month as listed, the system
// year as printed and the monthly file number as plain text.
struct ListingName {
  std::string_view month;
  std::string_view year_text;
  std::string_view file_number_text;
};

class ListingWriter final : public ReportWriter {
 public:
  // The blocks go to `pages`, which must outlive the writer, and to the session's export, whose
  // table begins here, named by `name`: the same listing twice is two tables.
  ListingWriter(Session& session, ListingPages& pages, const ListingName& name);

  // A transaction record's detail line.
  void detail_line(int64_t record_number, const TransactionRecord& record);

  // The totals block of `level` ("Center Totals", "Company Totals", "Grand Totals"), closing
  // `company` and `center`, the last ones counted.
  void totals_block(TotalsLevel level, const ListingTotals& totals, std::string_view company,
                    std::string_view center);

 private:
  ListingPages& pages_;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_LISTING_WRITER_H_
