#include "ledger/listing_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <string>

#include "base/text.h"
#include "records/books_format.h"

namespace tv::ledger {
namespace {

// The labels of the totals blocks as printed (TotalsLevel as index).
constexpr std::array<std::string_view, 3> kTotalsLabels = {"Center Totals", "Company Totals",
                                                           "Grand Totals"};

// The export's columns: every field a detail line prints (the record number
// a number, the month and the entry date dates), the amount signed, the four totals columns
// and the row's level.
enum Column : size_t {
  kRecord,
  kType,
  kMonth,
  kAccount,
  kDescription,
  kEntryDate,
  kCompany,
  kCenter,
  kAmount,
  kDrCr,
  kSigned,
  kPost,
  kFirstTotal,
  kLevel = kFirstTotal + 4,
  kColumns,
};
struct ColumnOfTable {
  std::string_view heading;
  ColumnKind kind;
};
constexpr std::array<ColumnOfTable, kColumns> kColumnsOfTable = {{
    {"Record", ColumnKind::kCount},
    {"Type", ColumnKind::kText},
    {"Month", ColumnKind::kMonth},
    {"Account", ColumnKind::kText},
    {"Description", ColumnKind::kText},
    {"Entry date", ColumnKind::kDate},
    {"Company", ColumnKind::kText},
    {"Center", ColumnKind::kText},
    {"Amount", ColumnKind::kAmount},
    {"Dr/Cr", ColumnKind::kText},
    {"Signed amount", ColumnKind::kAmount},
    {"Post", ColumnKind::kText},
    {"E-Debit", ColumnKind::kAmount},
    {"E-Credit", ColumnKind::kAmount},
    {"A-Debit", ColumnKind::kAmount},
    {"A-Credit", ColumnKind::kAmount},
    {"Level", ColumnKind::kText},
}};
// A transaction is told by its record number, type, month and account.
constexpr int kIdentityColumns = kDescription;
// Where the listings share one file, each row's first column names its listing.
constexpr std::string_view kListingHeading = "Listing";

// The export's "Level" column on a transaction's row.
constexpr std::string_view kTransactionLevel = "Transaction";

// The listing prints its amounts in dollars and cents.
constexpr int kCents = 2;

// Two-digit years from this one on are of the 1900s, those before it of the 2000s.
constexpr int kCenturyPivot = 69;

// The listing's table, named by its month, year and file number ("JAN86-1"), in letters and
// digits alone whatever the books' month names hold.
TableShape listing_table(const ListingName& name) {
  TableShape shape;
  for (const char c : upper_case(name.month) + std::string(name.year_text)) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) shape.name.push_back(c);
  }
  shape.name.append("-").append(name.file_number_text);
  shape.decimals = kCents;
  for (const ColumnOfTable& column : kColumnsOfTable) {
    shape.columns.push_back({std::string(column.heading), column.kind});
  }
  shape.identity_columns = kIdentityColumns;
  shape.name_heading = kListingHeading;
  return shape;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A number of one to `most` digits from the start of `text`, taken off it; -1 for none.
int take_number(std::string_view& text, size_t most) {
  size_t n = 0;
  int value = 0;
  while (n < text.size() && n < most && text[n] >= '0' && text[n] <= '9') {
    value = value * 10 + (text[n] - '0');
    ++n;
  }
  if (n == 0 || (n < text.size() && text[n] >= '0' && text[n] <= '9')) return -1;
  text.remove_prefix(n);
  return value;
}

int full_year(int two_digits) {
  return two_digits + (two_digits >= kCenturyPivot ? 1900 : 2000);
}

}  // namespace

int calendar_year(int system_year, int first_month, int month) {
  const int ending = full_year(system_year);
  return first_month > 1 && month >= first_month ? ending - 1 : ending;
}

std::optional<CalendarDate> transaction_month(std::string_view text, int system_year,
                                              int first_month) {
  const std::string_view name = trimmed(text);
  const auto same = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  };
  for (size_t m = 0; m < kMonthAbbreviations.size(); ++m) {
    if (!std::equal(name.begin(), name.end(), kMonthAbbreviations[m].begin(),
                    kMonthAbbreviations[m].end(), same)) {
      continue;
    }
    const int month = static_cast<int>(m) + 1;
    return CalendarDate{calendar_year(system_year, first_month, month), month, 1};
  }
  return std::nullopt;
}

std::optional<CalendarDate> entry_day(std::string_view text, int system_year, int first_month) {
  constexpr size_t kMonthOrDayDigits = 2;
  constexpr size_t kYearDigits = 4;
  text = trimmed(text);
  CalendarDate day;
  day.month = take_number(text, kMonthOrDayDigits);
  if (day.month < 0 || !text.starts_with('/')) return std::nullopt;
  text.remove_prefix(1);
  day.day = take_number(text, kMonthOrDayDigits);
  if (day.day < 0) return std::nullopt;
  if (text.empty()) {
    day.year =
        day.month >= 1 && day.month <= 12 ? calendar_year(system_year, first_month, day.month) : 0;
  } else {
    if (!text.starts_with('/')) return std::nullopt;
    text.remove_prefix(1);
    const size_t digits = text.size();
    const int year = take_number(text, kYearDigits);
    if (year < 0 || !text.empty() || (digits != 2 && digits != kYearDigits)) return std::nullopt;
    day.year = digits == 2 ? full_year(year) : year;
  }
  if (!is_calendar_date(day)) return std::nullopt;
  return day;
}

ListingWriter::ListingWriter(Session& session, ListingPages& pages, const ListingName& name)
    : ReportWriter(session),
      pages_(pages),
      system_year_(name.system_year),
      first_month_(name.first_month) {
  name_document(name.title);
  if (exporting()) begin_table(listing_table(name));
}

void ListingWriter::detail_line(int64_t record_number, const TransactionRecord& record) {
  pages_.print_detail_line(record_number, record);
  if (!exporting()) return;
  ExportRows& rows = this->rows();
  const TransactionRecord& r = record;
  rows.count(record_number);
  rows.text(r.entry_type);
  if (const auto month = transaction_month(r.date, system_year_, first_month_)) {
    rows.date(*month);
  } else {
    rows.text(r.date);
  }
  rows.text(r.account_number);
  rows.text(r.description);
  if (const auto day = entry_day(r.entry_date, system_year_, first_month_)) {
    rows.date(*day);
  } else {
    rows.text(r.entry_date);
  }
  rows.text(r.company_number);
  rows.text(r.center);
  rows.amount(r.amount);
  rows.text(r.dr_cr);
  // Signed as the totals take it: every amount not counted a debit is a credit.
  const Category category = totals_category(r.entry_type, r.dr_cr);
  const bool debit = category == kEDebit || category == kADebit;
  rows.amount(debit ? r.amount : -r.amount);
  rows.text(r.posting_code);
  for (int c = kEDebit; c <= kACredit; ++c) {
    if (c == category) {
      rows.amount(r.amount);
    } else {
      rows.blank();
    }
  }
  rows.text(kTransactionLevel);
  rows.end_row(RowLevel::kDetail);
}

void ListingWriter::totals_block(TotalsLevel level, const ListingTotals& totals,
                                 std::string_view company, std::string_view center) {
  pages_.print_totals_block(kTotalsLabels[static_cast<size_t>(level)], totals);
  if (!exporting()) return;
  const RowLevel row_level = ledger::row_level(level);
  ExportRows& rows = this->rows();
  for (size_t c = kRecord; c < kDescription; ++c) rows.blank();
  rows.text(totals_words(row_level));
  rows.blank();  // entry date
  rows.text(level == TotalsLevel::kGrand ? std::string_view() : company);
  rows.text(level == TotalsLevel::kCenter ? center : std::string_view());
  for (size_t c = kAmount; c < kFirstTotal; ++c) rows.blank();
  for (const Number& total : totals) rows.amount(total);
  rows.text(level_word(row_level));
  rows.end_row(row_level);
}

}  // namespace tv::ledger
