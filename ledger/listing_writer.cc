#include "ledger/listing_writer.h"

#include <array>
#include <cstddef>
#include <string>

#include "base/text.h"

namespace tv::ledger {
namespace {

// The labels of the totals blocks (TotalsLevel as index), printed and exported alike.
constexpr std::array<std::string_view, 3> kTotalsLabels = {"Center Totals", "Company Totals",
                                                           "Grand Totals"};

// The export's columns: every field a detail line prints, the entry date always, the four
// totals of a totals block, and the row's level.
constexpr std::array<std::string_view, 16> kHeadings = {
    "Record", "Type",  "Date", "Account", "Description", "Entry date", "Company",  "Center",
    "Amount", "Dr/Cr", "Post", "E-Debit", "E-Credit",    "A-Debit",    "A-Credit", "Level"};
constexpr size_t kFirstAmount = 8;  // "Amount"; the four totals follow after two texts
constexpr size_t kTotalsColumns = 4;

// The export's "Level" column.
constexpr std::string_view kTransactionLevel = "Transaction";
constexpr std::array<std::string_view, 3> kLevels = {"Center", "Company", "Grand"};
constexpr std::array<RowLevel, 3> kRowLevels = {RowLevel::kCenterTotal, RowLevel::kCompanyTotal,
                                                RowLevel::kGrandTotal};

// The listing prints its amounts in dollars and cents.
constexpr int kCents = 2;

// The listing's table, named by its month, year and file number ("JAN86-1"), in letters and
// digits alone whatever the books' month names hold.
TableShape listing_table(const ListingName& name) {
  TableShape shape;
  for (const char c : upper_case(name.month) + std::string(name.year_text)) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) shape.name.push_back(c);
  }
  shape.name.append("-").append(name.file_number_text);
  shape.decimals = kCents;
  for (size_t c = 0; c < kHeadings.size(); ++c) {
    const bool amount =
        c == kFirstAmount || (c >= kFirstAmount + 3 && c < kFirstAmount + 3 + kTotalsColumns);
    shape.columns.push_back(
        {std::string(kHeadings[c]), amount ? ColumnKind::kAmount : ColumnKind::kText});
  }
  return shape;
}

}  // namespace

ListingWriter::ListingWriter(Session& session, ListingPages& pages, const ListingName& name)
    : ReportWriter(session), pages_(pages) {
  if (exporting()) begin_table(listing_table(name));
}

void ListingWriter::detail_line(int64_t record_number, const TransactionRecord& record) {
  pages_.print_detail_line(record_number, record);
  if (!exporting()) return;
  ExportRows& rows = this->rows();
  const TransactionRecord& r = record;
  rows.amount(Number::from_int(record_number));
  for (const std::string* field : {&r.entry_type, &r.date, &r.account_number, &r.description,
                                   &r.entry_date, &r.company_number, &r.center}) {
    rows.text(*field);
  }
  rows.amount(r.amount);
  rows.text(r.dr_cr);
  rows.text(r.posting_code);
  for (size_t c = 0; c < kTotalsColumns; ++c) rows.blank();
  rows.text(kTransactionLevel);
  rows.end_row(RowLevel::kDetail);
}

void ListingWriter::totals_block(TotalsLevel level, const ListingTotals& totals,
                                 std::string_view company, std::string_view center) {
  const auto at = static_cast<size_t>(level);
  pages_.print_totals_block(kTotalsLabels[at], totals);
  if (!exporting()) return;
  ExportRows& rows = this->rows();
  for (int c = 0; c < 4; ++c) rows.blank();  // record, type, date, account
  rows.text(kTotalsLabels[at]);
  rows.blank();  // entry date
  rows.text(level == TotalsLevel::kGrand ? std::string_view() : company);
  rows.text(level == TotalsLevel::kCenter ? center : std::string_view());
  for (int c = 0; c < 3; ++c) rows.blank();  // amount, Dr/Cr, posting code
  for (const Number& total : totals) rows.amount(total);
  rows.text(kLevels[at]);
  rows.end_row(kRowLevels[at]);
}

}  // namespace tv::ledger
