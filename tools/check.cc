/*
 * Checks a folder of books and collects every finding into one CheckReport. The parameter record
 * is read first, because its password-gate field decides whether a missing password file is
 * reported. The books sets (year and system ID) are then taken from the folder's file names and
 * optionally filtered. For each set, the Control, Master and transaction files are opened in turn
 * on one shared RecordFiles and closed after each check. The Control file's facts drive the Master
 * check and the fiscal order of the months, and the Master's index drives each transaction file's
 * check.
 */
#include "tools/check.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "framework/startup.h"
#include "records/books_format.h"
#include "records/record_file.h"
#include "tools/check_files.h"
#include "tools/check_ledger.h"
#include "tools/check_records.h"

namespace tv::books {
namespace {

// Every name of a year's file: prefix, two-digit year, two-character system ID, and for a
// transaction file the month's file number.
constexpr size_t kYearFileNameLength = 8;
constexpr size_t kYearAt = 4;  // after GCTL and GLMS
// A month file name is a three-letter abbreviation, a two-digit year, a two-character system ID
// and one digit, so its year starts at offset 3 and the eight characters add up as 3 + 2 + 2 + 1.
constexpr size_t kMonthYearAt = 3;
// The gate counts as off only when the parameter field holds exactly this text; any other value,
// blank included, leaves it on.
constexpr std::string_view kGateOff = "YES";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The set a Control or Master file name `upper` names.
std::optional<BooksSet> ledger_set(std::string_view upper) {
  // Four prefix characters, a two-digit year and a two-character system ID: "GCTL24AB" gives year
  // "24" and system "AB". The system ID's characters are not checked.
  if (upper.size() != kYearFileNameLength) return std::nullopt;
  const std::string_view prefix = upper.substr(0, kYearAt);
  if (prefix != ledger::kControlNamePrefix && prefix != ledger::kMasterNamePrefix) {
    return std::nullopt;
  }
  if (!is_digit(upper[kYearAt]) || !is_digit(upper[kYearAt + 1])) return std::nullopt;
  return BooksSet{std::string(upper.substr(kYearAt, 2)), std::string(upper.substr(kYearAt + 2))};
}

// A month's transaction file name `upper`: its set, calendar month (1 to 12) and file number.
struct MonthFile {
  BooksSet set;
  int month = 0;
  int file_number = 0;
};

std::optional<MonthFile> month_file(std::string_view upper) {
  if (upper.size() != kYearFileNameLength) return std::nullopt;
  const auto& months = ledger::kMonthAbbreviations;
  // The month is the abbreviation's index plus one, so a match at index 2 gives month 3.
  const auto at = std::find(months.begin(), months.end(), upper.substr(0, kMonthYearAt));
  if (at == months.end()) return std::nullopt;
  // The file number is the last character and must be 1 to 9, so a trailing '0' rejects the name.
  const char number = upper.back();
  if (!is_digit(upper[kMonthYearAt]) || !is_digit(upper[kMonthYearAt + 1]) || number < '1' ||
      number > '9') {
    return std::nullopt;
  }
  return MonthFile{BooksSet{std::string(upper.substr(kMonthYearAt, 2)),
                            std::string(upper.substr(kMonthYearAt + 2, 2))},
                   static_cast<int>(at - months.begin()) + 1, number - '0'};
}

// The folder's name for the file the programs call `name` (found without regard to case).
std::string shown_name(const std::vector<std::string>& names, std::string_view name) {
  // An exact match wins over a case-insensitive one. With no match at all, the programs' own name
  // is used, so a missing file still gets a heading.
  for (const std::string& n : names) {
    if (n == name) return n;
  }
  for (const std::string& n : names) {
    if (upper_case(n) == name) return n;
  }
  return std::string(name);
}

void not_found(CheckReport& report, std::string_view what, Severity severity = Severity::kError) {
  report.mark_not_found();
  report.add(0, severity, "not found: " + std::string(what));
}

// The parameter record; returns whether the password gate is on.
bool check_parameters(RecordFiles& files, const std::vector<std::string>& names,
                      CheckReport& report) {
  // The heading is opened before the file is, so a not-found finding lands under it.
  report.begin_file(shown_name(names, ledger::kParameterFileName));
  if (!files.open_if_found(ledger::kParameterFileNumber, ledger::kParameterFileName,
                           ledger::kParameterRecordLength)) {
    not_found(report, "spread12, spread3 and transprt end at start-up");
    // A missing parameter record counts as gate off, so a missing password file then goes
    // unreported.
    return false;
  }
  report.set_records(files.record_capacity(ledger::kParameterFileNumber));
  RecordReader r(ledger::kParameterFields.data(), ledger::kParameterFields.size());
  const ReadOutcome outcome = r.read(files, ledger::kParameterFileNumber, 1);
  if (outcome != ReadOutcome::kRead) {
    // Each path that opened the file closes it before returning, so the file number is free for
    // the next file.
    files.close(ledger::kParameterFileNumber);
    report.add(1, Severity::kError,
               trap_words(outcome, "spread12, spread3 and transprt", kStepReadParameters));
    return false;
  }
  if (auto misread = r.misread_number()) report.add(1, Severity::kWarning, *misread);
  if (const int64_t records = files.record_capacity(ledger::kParameterFileNumber); records > 1) {
    report.add(2, Severity::kWarning,
               "the file holds " + std::to_string(records) + " records of " +
                   std::to_string(ledger::kParameterRecordLength) +
                   " bytes, the programs read one: record 1 runs on, or the "
                   "file is not the parameter record");
  }
  files.close(ledger::kParameterFileNumber);
  // The file is already closed, but the reader keeps the fields it read.
  return r.text(ledger::kParamPasswordGateOff) != kGateOff;
}

void check_passwords(RecordFiles& files, const std::vector<std::string>& names, bool gate_on,
                     int addend, CheckReport& report) {
  const bool found = files.open_if_found(ledger::kPasswordFileNumber, ledger::kPasswordFileName,
                                         ledger::kPasswordRecordLength);
  // With the file absent and the gate off, no heading is written at all.
  if (!found && !gate_on) return;  // no report looks for it
  report.begin_file(shown_name(names, ledger::kPasswordFileName));
  if (!found) {
    not_found(report, "the password gate is on, and the programs end at start-up");
    return;
  }
  check_password_file(files, gate_on, addend, report);
  files.close(ledger::kPasswordFileNumber);
}

// The set's transaction files in the folder, in fiscal order, each month's by file number.
std::vector<std::pair<MonthFile, std::string>> month_files(const std::vector<std::string>& names,
                                                           const BooksSet& set, int first_month) {
  std::vector<std::pair<MonthFile, std::string>> files;
  for (const std::string& name : names) {
    const auto file = month_file(upper_case(name));
    if (file && file->set == set) files.emplace_back(*file, name);
  }
  // The key counts months from the fiscal first month: with first_month 7, July gives 0 and June
  // gives (6 - 7 + 12) % 12 = 11. Ties go to the file number.
  const auto order = [first_month](const MonthFile& f) {
    return std::pair((f.month - first_month + 12) % 12, f.file_number);
  };
  std::sort(files.begin(), files.end(),
            [&](const auto& a, const auto& b) { return order(a.first) < order(b.first); });
  return files;
}

// Every month of the year whose file 1 is missing: transprt's menu offers all twelve and ends
// the job on a month whose file it does not find.
void check_month_files(const std::vector<std::pair<MonthFile, std::string>>& files,
                       const BooksSet& set, int first_month, CheckReport& report) {
  std::array<bool, 12> first_file{};
  for (const auto& [file, name] : files) {
    if (file.file_number == 1) first_file[static_cast<size_t>(file.month - 1)] = true;
  }
  for (int position = 0; position < 12; ++position) {
    // Walks the months in fiscal order: with first_month 7, position 6 gives (6 + 6) % 12 + 1 = 1,
    // January.
    const int month = (first_month - 1 + position) % 12 + 1;
    if (first_file[static_cast<size_t>(month - 1)]) continue;
    const std::string name =
        ledger::transaction_file_name(ledger::kMonthAbbreviations[static_cast<size_t>(month - 1)],
                                      set.year_text, set.system_id, "1");
    report.begin_file(name);
    not_found(report, "transprt ends the job when this month is chosen", Severity::kWarning);
  }
}

void check_set(RecordFiles& files, const std::vector<std::string>& names, const BooksSet& set,
               CheckReport& report) {
  const std::string control = ledger::control_file_name(set.year_text, set.system_id);
  report.begin_file(shown_name(names, control));
  ControlFacts facts;
  // When the Control file is missing, facts keep their defaults, and those defaults then drive the
  // Master check and the month order.
  if (files.open_if_found(ledger::kControlFileNumber, control, ledger::kControlRecordLength)) {
    facts = check_control(files, report);
    files.close(ledger::kControlFileNumber);
  } else {
    not_found(report,
              "spread12, spread3 and transprt end the job when asked for this system "
              "and year");
  }
  const std::string master = ledger::master_file_name(set.year_text, set.system_id);
  report.begin_file(shown_name(names, master));
  MasterIndex index;
  if (files.open_if_found(ledger::kMasterFileNumber, master, ledger::kMasterRecordLength)) {
    index = check_master(files, facts, report);
    files.close(ledger::kMasterFileNumber);
  } else {
    not_found(report, "spread12 and spread3 end the job");
  }
  // Transaction files are found by name even when the Control or Master file was missing.
  const auto months = month_files(names, set, facts.first_month);
  for (const auto& [file, name] : months) {
    report.begin_file(name);
    if (!files.open_if_found(ledger::kTransactionFileNumber, name,
                             ledger::kTransactionRecordLength)) {
      // The name came from the folder listing, so failing to open it means the file vanished or
      // could not be opened since.
      not_found(report, "it went while the folder was read");
      continue;
    }
    check_transaction_file(files, index, report);
    files.close(ledger::kTransactionFileNumber);
  }
  check_month_files(months, set, facts.first_month, report);
}

}  // namespace

// The std::set removes duplicate sets named by several files and sorts them, so each set is
// checked once, in BooksSet order.
std::vector<BooksSet> books_sets_in(const std::vector<std::string>& names) {
  std::set<BooksSet> sets;
  for (const std::string& name : names) {
    const std::string upper = upper_case(name);
    if (auto set = ledger_set(upper)) sets.insert(*set);
    if (auto file = month_file(upper)) sets.insert(file->set);
  }
  return {sets.begin(), sets.end()};
}

CheckReport check_books(FileSystem& files, const std::vector<std::string>& names,
                        const CheckOptions& options) {
  CheckReport report;
  RecordFiles records(files);
  // The parameter record must come first, because its gate decides how the password file is
  // checked.
  const bool gate_on = check_parameters(records, names, report);
  check_passwords(records, names, gate_on, options.password_addend, report);
  std::vector<BooksSet> sets = books_sets_in(names);
  if (options.system_id || options.year_text) {
    // Only the system ID is upper-cased to match the upper-cased file names; the year is compared
    // as given.
    BooksSet wanted{options.year_text.value_or(""), upper_case(options.system_id.value_or(""))};
    // Only the options that are present filter; a year alone keeps every system of that year.
    std::erase_if(sets, [&](const BooksSet& s) {
      return (options.year_text && s.year_text != wanted.year_text) ||
             (options.system_id && s.system_id != wanted.system_id);
    });
    // A set named whole is checked even when none of its files is there.
    if (options.system_id && options.year_text && sets.empty()) sets.push_back(wanted);
  }
  // Sets are checked one after another on the same RecordFiles, each closing its files before the
  // next begins.
  for (const BooksSet& set : sets) check_set(records, names, set, report);
  return report;
}

}  // namespace tv::books
