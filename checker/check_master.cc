// The Master file's part of checker/check_ledger.h: the header, every account record the reports
// read, the keys and the companies.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checker/check_ledger.h"
#include "checker/check_records.h"
#include "checker/check_shift.h"
#include "checker/check_sums.h"
#include "ledger/account_sequence.h"
#include "ledger/key_table.h"
#include "ledger/master_file.h"
#include "records/books_format.h"

namespace tv::books {
namespace {

using ledger::kMasterFileNumber;

// What the pass over the account records found that the findings at its end need.
struct MasterScan {
  int64_t table_size = 0;  // n: the records 2 to n + 1 the reports may read
  int64_t capacity = 0;    // records in the file, a last partial one included
  int64_t end_record = 0;  // the end record's number, 0 when the reports meet none
  int64_t blank = 0;
  int64_t unread_first = 0;  // records the reports never read: after the end record, or
  int64_t unread_last = 0;   // beyond the header's count
  bool stopped = false;      // a record the reports read stops them at the trap
  struct Company {
    int64_t first = 0;
    int64_t accounts = 0;
  };
  std::map<std::string, Company> unknown_companies;
  AmountBound amounts;  // of every account read
};

// Record 1; false when the reports stop on it.
bool check_header(RecordFiles& files, MasterScan& scan, ShiftedRecords& shifted,
                  CheckReport& report) {
  RecordReader header(ledger::kMasterHeaderFields.data(), ledger::kMasterHeaderFields.size());
  const ReadOutcome outcome = header.read(files, kMasterFileNumber, 1);
  if (outcome != ReadOutcome::kRead) {
    report.add(1, Severity::kError, trap_words(outcome, kSpreadsheets, ledger::kStepReadHeader));
    return false;
  }
  // A header read whole may still move the records after it.
  shifted.moved(1, header, outcome, report);
  const Number& count = header.number(0);
  scan.table_size = ledger::KeyTable::size_for(count);
  if (auto misread = header.misread(0)) {
    report.add(1, Severity::kWarning,
               "the record count " + *misread + ": the reports read " +
                   std::to_string(scan.table_size) + " records",
               Place::of_field(0));
  } else if (!(count.int_part() == count) && !count.is_negative()) {
    report.add(1, Severity::kWarning,
               "the record count " + count.bare_text() +
                   " is not a whole number: the reports read " + std::to_string(scan.table_size) +
                   " records");
  }
  warn_misread_numbers(header, 1, report, 1);
  return true;
}

bool has_control_byte(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string key_words(const RecordReader& r) {
  return "company " + shown_text(r.text(ledger::kAcctCompanyNo)) + ", center " +
         shown_text(r.text(ledger::kAcctCenter)) + ", account " +
         shown_text(r.text(ledger::kAcctAccountNo));
}

// The months by name, January first.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The rows of an account's amounts, each of twelve fields, in record order.
constexpr std::array<std::string_view, 3> kAmountRows = {"plan", "actual", "encumbrance"};

// Where numeric field `i` of an account record stands: its row and month for an amount a
// report prints (fiscal period 1 in the fiscal year's first month), or only the field.
Place amount_place(size_t i, int first_month, const std::string& account) {
  Place place = Place::of_field(i);
  place.account = account;
  if (i < ledger::kAcctPlanFirst || i >= ledger::kAcctExtraAmountsFirst) return place;
  const size_t period = (i - ledger::kAcctPlanFirst) % 12;
  place.month = std::string(kMonthNames[(static_cast<size_t>(first_month) - 1 + period) % 12]);
  place.row = std::string(kAmountRows[(i - ledger::kAcctPlanFirst) / 12]);
  return place;
}

// Every number of the account whose text the reports read as another figure: an amount they
// print is an error (they print a figure the books do not say), any other number a warning.
// A comma inside an amount ("1,234.56"): the record holds a field more, and every field after
// it is read one place on. The account is named by its number alone (its company and center
// are read from other fields).
void check_more_fields(const RecordReader& r, int64_t record, const ControlFacts& control,
                       CheckReport& report) {
  const std::string& number = r.text(ledger::kAcctAccountNo);
  const std::optional<size_t> at =
      comma_in_amount(r, ledger::kAcctPlanFirst, ledger::kAcctExtraAmountsFirst + 1);
  Place place;
  std::string where;
  if (at) {
    place = amount_place(*at, control.first_month, number);
    where = "account " + shown_text(number) + ", " + place.month + " " + place.row + ": " +
            shown_text(r.text(*at) + "," + r.text(*at + 1)) + " holds a comma; ";
  }
  report.add(record, Severity::kError,
             where + std::string(kMoreFields) + ": " + std::string(kSpreadsheets) +
                 " print figures the books do not say",
             std::move(place));
}

void check_numbers(const RecordReader& r, int64_t record, const ControlFacts& control,
                   CheckReport& report) {
  if (r.holds_more_fields()) {
    check_more_fields(r, record, control, report);
    return;
  }
  for (size_t i = 0; i < r.size(); ++i) {
    if (!r.is_number(i)) continue;
    const std::optional<std::string> words = r.misread(i);
    if (!words) continue;
    const std::string account = r.text(ledger::kAcctCompanyNo) + "-" + r.text(ledger::kAcctCenter) +
                                "-" + r.text(ledger::kAcctAccountNo);
    Place place = amount_place(i, control.first_month, account);
    const bool printed = !place.row.empty();
    std::string where = "account " + shown_text(account) + ", " +
                        (printed ? place.month + " " + place.row
                                 : "field " + std::to_string(i + 1) + " (no report prints it)");
    report.add(record, printed ? Severity::kError : Severity::kWarning,
               where + ": " + *words + ": " +
                   (printed ? std::string(kSpreadsheets) + " print " : "the reports read ") +
                   r.number(i).field_text(),
               std::move(place));
  }
}

void check_account(const RecordReader& r, int64_t record, const ControlFacts& control,
                   MasterScan& scan, MasterIndex& index, CheckReport& report) {
  ledger::AccountRecord account;
  account.account_no = r.text(ledger::kAcctAccountNo);
  account.center = r.text(ledger::kAcctCenter);
  account.company_no = r.text(ledger::kAcctCompanyNo);
  account.description = r.text(ledger::kAcctDescription);
  const std::string key = ledger::account_key(account);
  index.add(key, record, account.account_no);
  if (ledger::key_less(ledger::kEndKey, key)) {
    report.add(record, Severity::kWarning,
               "the key of " + key_words(r) +
                   " sorts after the end record's: the reports never print this account");
  }
  for (size_t i = 0; i < ledger::kAccountFieldCount; ++i) {
    if (ledger::kAccountFields[i] != Field::Kind::kString || !has_control_byte(r.text(i))) continue;
    report.add(record, Severity::kWarning,
               "field " + std::to_string(i + 1) + " holds control bytes, " + shown_text(r.text(i)) +
                   ": the reports print them as they stand, and the printer takes them as codes");
    break;
  }
  const std::string& flag = r.text(ledger::kAcctDrCrFlag);
  if (flag != ledger::kDebitLetter && flag != ledger::kCreditLetter) {
    report.add(record, Severity::kWarning,
               "debit/credit flag " + shown_text(flag) +
                   " is neither D nor C: the reports take the account as a debit account");
  }
  for (size_t m = 0; m < 12; ++m) {
    scan.amounts.add(r.number(ledger::kAcctPlanFirst + m), m, true);
    scan.amounts.add(r.number(ledger::kAcctActualFirst + m), m, false);
    scan.amounts.add(r.number(ledger::kAcctEncumbranceFirst + m), m, false);
  }
  const auto& searched = control.searched_companies;
  if (control.table_read &&
      std::find(searched.begin(), searched.end(), account.company_no) == searched.end()) {
    MasterScan::Company& company = scan.unknown_companies[account.company_no];
    if (company.accounts++ == 0) company.first = record;
  }
}

void note_unread(MasterScan& scan, int64_t record) {
  if (scan.unread_first == 0) scan.unread_first = record;
  scan.unread_last = record;
}

void check_records(RecordFiles& files, const ControlFacts& control, MasterScan& scan,
                   MasterIndex& index, ShiftedRecords& shifted, CheckReport& report) {
  RecordReader r(ledger::kAccountFields.data(), ledger::kAccountFields.size());
  for (int64_t record = 2; record <= scan.capacity; ++record) {
    if (scan.end_record != 0 || record - 1 > scan.table_size) {
      if (!is_end_of_file_mark(files, kMasterFileNumber, record)) note_unread(scan, record);
      continue;
    }
    const ReadOutcome outcome = r.read(files, kMasterFileNumber, record);
    const bool moved = shifted.moved(record, r, outcome, report);
    if (outcome != ReadOutcome::kRead) {
      if (!moved && !shifted.starts_run(record)) {
        report.add(record, Severity::kError,
                   trap_words(outcome, kSpreadsheets, ledger::kStepBuildRead));
      }
      scan.stopped = true;
      if (outcome == ReadOutcome::kShortRecord) continue;
      // Every later record's fields would run on to the same end: reading them shows nothing.
      report.note("records after " + std::to_string(record) + " not read");
      return;
    }
    if (moved) continue;
    check_numbers(r, record, control, report);
    const std::string& description = r.text(ledger::kAcctDescription);
    if (description == ledger::kEndMark) {
      scan.end_record = record;
    } else if (description.empty()) {
      ++scan.blank;
    } else {
      check_account(r, record, control, scan, index, report);
    }
  }
}

// "record 5 stands" or "records 5 to 9 stand".
std::string records_stand(int64_t first, int64_t last) {
  return first == last
             ? "record " + std::to_string(first) + " stands"
             : "records " + std::to_string(first) + " to " + std::to_string(last) + " stand";
}

std::string range(int64_t first, int64_t last) {
  return first == last ? "record " + std::to_string(first)
                       : "records " + std::to_string(first) + " to " + std::to_string(last);
}

// The build reads on past the file's last record, as the header's count tells it, for want of
// an end record: the reports stop there.
bool build_reads_past_the_end(const MasterScan& scan) {
  return scan.end_record == 0 && scan.unread_first == 0 && scan.table_size > scan.capacity - 1 &&
         !scan.stopped;
}

// The header's count against the records, and the end record.
void check_chart_end(const MasterScan& scan, CheckReport& report) {
  const std::string counted = "the header counts " + std::to_string(scan.table_size) + " records";
  if (scan.end_record != 0) {
    if (scan.unread_first != 0) {
      report.add(scan.unread_first, Severity::kWarning,
                 records_stand(scan.unread_first, scan.unread_last) +
                     " after the end record: no report reads past it");
    }
    if (scan.table_size > scan.end_record - 1) {
      report.add(1, Severity::kWarning,
                 counted + ", the chart ends at its end record, record " +
                     std::to_string(scan.end_record) + ": the reports stop there");
    }
  } else if (scan.unread_first != 0) {
    report.add(1, Severity::kError,
               counted + " and none of records 2 to " + std::to_string(scan.table_size + 1) +
                   " is the end record: the reports leave out " +
                   range(scan.unread_first, scan.unread_last));
  } else if (build_reads_past_the_end(scan)) {
    report.add(1, Severity::kError,
               counted + ", the file holds " + std::to_string(scan.capacity - 1) +
                   " and no end record: " + kSpreadsheets.data() +
                   " read past its end and stop at the error trap, step " +
                   std::to_string(ledger::kStepBuildRead) + ", with error EF");
  } else if (!scan.stopped) {
    report.add(1, Severity::kWarning,
               "no end record among the records the header counts: the reports print the "
               "accounts read, then a note that the end record is missing");
  }
}

void check_keys_and_companies(const MasterScan& scan, MasterIndex& index, CheckReport& report) {
  for (const std::vector<int64_t>& group : index.seal()) {
    for (size_t i = 1; i < group.size(); ++i) {
      report.add(group[i], Severity::kWarning,
                 "the same key as record " + std::to_string(group[0]) +
                     ": both accounts print, in the order the reports' sort leaves them");
    }
  }
  for (const auto& [number, company] : scan.unknown_companies) {
    report.add(company.first, Severity::kWarning,
               "company " + shown_text(number) + " (" + std::to_string(company.accounts) +
                   (company.accounts == 1 ? " account" : " accounts") +
                   ") has no entry in the Control file's company table: the reports print no "
                   "company name for it");
  }
  if (scan.blank > 0) {
    report.note(std::to_string(scan.blank) +
                (scan.blank == 1 ? " blank record" : " blank records") +
                " (deleted accounts: the reports pass them over)");
  }
}

}  // namespace

MasterIndex check_master(RecordFiles& files, const ControlFacts& control, CheckReport& report) {
  MasterIndex index;
  MasterScan scan;
  scan.capacity = files.record_capacity(kMasterFileNumber);
  report.set_records(scan.capacity);
  ShiftedRecords shifted(files, kMasterFileNumber, kSpreadsheets, [](ReadOutcome outcome) {
    return trap_stop(outcome, kSpreadsheets, ledger::kStepBuildRead);
  });
  const bool header_read = check_header(files, scan, shifted, report);
  if (header_read) check_records(files, control, scan, index, shifted, report);
  shifted.finish(report);
  if (!header_read) return index;
  // Records read out of place to the file's end hide its end record.
  if (!shifted.any()) check_chart_end(scan, report);
  check_keys_and_companies(scan, index, report);
  // A record the build stops on ends every report before its sums.
  if (!scan.stopped && !build_reads_past_the_end(scan) &&
      scan.amounts.may_overflow(static_cast<int64_t>(index.size()), 0, 11, true)) {
    check_master_sums(files, index.records_in_key_order(scan.end_record != 0), scan.amounts,
                      report);
  }
  return index;
}

// ---- MasterIndex ----

void MasterIndex::add(std::string_view key, int64_t record, std::string_view account_no) {
  Entry entry;
  entry.length = static_cast<uint8_t>(std::min(key.size(), ledger::kKeyWidth));
  std::memcpy(entry.key.data(), key.data(), entry.length);
  entry.record = static_cast<uint32_t>(record);
  entry.account_length = static_cast<uint8_t>(std::min(account_no.size(), kAccountBytes));
  std::memcpy(entry.account.data(), account_no.data(), entry.account_length);
  entries_.push_back(entry);
}

std::vector<std::vector<int64_t>> MasterIndex::seal() {
  for (const Entry& entry : entries_) account_lengths_ |= 1u << entry.account_length;
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    if (a.view() != b.view()) return ledger::key_less(a.view(), b.view());
    return a.record < b.record;
  });
  std::vector<std::vector<int64_t>> groups;
  for (size_t i = 0; i < entries_.size();) {
    size_t j = i + 1;
    while (j < entries_.size() && entries_[j].view() == entries_[i].view()) ++j;
    if (j - i > 1) {
      groups.emplace_back();
      for (size_t k = i; k < j; ++k) groups.back().push_back(entries_[k].record);
    }
    i = j;
  }
  index_centers();
  return groups;
}

std::vector<int64_t> MasterIndex::records_in_key_order(bool end_record_met) const {
  std::vector<int64_t> records;
  records.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    if (end_record_met && ledger::key_less(ledger::kEndKey, entry.view())) break;
    records.push_back(entry.record);
  }
  return records;
}

namespace {

// The key table's order (shorter first, then by unsigned byte), inline for the look-ups.
bool entry_before(std::string_view entry, std::string_view key) {
  if (entry.size() != key.size()) return entry.size() < key.size();
  return std::memcmp(entry.data(), key.data(), key.size()) < 0;
}

}  // namespace

std::pair<const MasterIndex::Entry*, const MasterIndex::Entry*> MasterIndex::center_range(
    const std::string& key) const {
  const Entry* const begin = entries_.data();
  const Entry* const end = begin + entries_.size();
  if (key.size() != ledger::kKeyWidth) return {end, end};
  std::array<char, kCenterBytes> center{};
  std::memcpy(center.data(), key.data(), kCenterBytes);
  if (!centers_.empty()) {
    const auto at = std::lower_bound(centers_.begin(), centers_.end(), center);
    if (at == centers_.end() || *at != center) return {end, end};
    const auto i = static_cast<size_t>(at - centers_.begin());
    return {begin + center_starts_[i], begin + center_starts_[i + 1]};
  }
  const auto in_center = [&](const Entry& e) {
    return e.length == ledger::kKeyWidth &&
           std::memcmp(e.key.data(), center.data(), kCenterBytes) == 0;
  };
  std::string lowest = key;  // the center's lowest account part
  lowest.replace(kCenterBytes, ledger::kAccountPartWidth, ledger::kAccountPartWidth, '\0');
  const Entry* first = std::lower_bound(
      begin, end, lowest,
      [](const Entry& e, const std::string& k) { return entry_before(e.view(), k); });
  return {first, std::partition_point(first, end, in_center)};
}

void MasterIndex::index_centers() {
  // Worth its memory while the chart holds at least eight accounts a center on average.
  size_t count = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.length != ledger::kKeyWidth) continue;
    if (count == 0 || std::memcmp(centers_.back().data(), e.key.data(), kCenterBytes) != 0) {
      if (++count > entries_.size() / 8 + 1) {
        centers_.clear();
        center_starts_.clear();
        return;
      }
      centers_.emplace_back();
      std::memcpy(centers_.back().data(), e.key.data(), kCenterBytes);
      center_starts_.push_back(static_cast<uint32_t>(i));
    }
  }
  // Each center's entries end where the next center's, or a key of another length, begins.
  center_starts_.push_back(static_cast<uint32_t>(entries_.size()));
}

bool MasterIndex::charts(std::string_view company_no, std::string_view center,
                         std::string_view account_number) const {
  ledger::AccountRecord probe;
  probe.company_no = std::string(company_no);
  probe.center = std::string(center);
  // The company and center compared as the key table compares them: a center 100 is the
  // center 0000100.
  const auto [first, last] = center_range(ledger::account_key(probe));
  const auto less = [](const Entry& e, const std::string& k) { return entry_before(e.view(), k); };
  if (first == last) return false;
  // An account number of the chart standing at the start of the posting's (the posting run
  // adds the center's digits after it), or equal to it.
  for (size_t n = 1; n <= std::min(account_number.size(), kAccountBytes); ++n) {
    if ((account_lengths_ & (1u << n)) == 0) continue;  // no account number is n long
    probe.account_no = std::string(account_number.substr(0, n));
    const std::string account_key = ledger::account_key(probe);
    for (auto at = std::lower_bound(first, last, account_key, less);
         at != last && at->view() == account_key; ++at) {
      if (at->account_view() == probe.account_no) return true;
    }
  }
  return false;
}

}  // namespace tv::books
