#include "checker/check.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "checker/check_files.h"
#include "checker/check_folder.h"
#include "checker/check_ledger.h"
#include "checker/check_records.h"
#include "framework/startup.h"
#include "records/books_format.h"
#include "records/books_names.h"
#include "records/record_file.h"

namespace tv::books {
namespace {

// The set a Control or Master file name `upper` names.
std::optional<BooksSet> ledger_set(std::string_view upper) {
  const std::optional<YearFileName> name = year_file_name(upper);
  if (!name || !name->file_number.empty()) return std::nullopt;
  return BooksSet{std::string(name->year_text), std::string(name->system_id)};
}

// A month's transaction file name `upper`: its set, calendar month (1 to 12) and file number.
// transprt opens the files 1 to 9 of a month, their numbers typed whole.
struct MonthFile {
  BooksSet set;
  int month = 0;
  int file_number = 0;
};

std::optional<MonthFile> month_file(std::string_view upper) {
  const std::optional<YearFileName> name = year_file_name(upper);
  if (!name || name->file_number.size() != 1) return std::nullopt;
  const auto& months = ledger::kMonthAbbreviations;
  const auto at = std::find(months.begin(), months.end(), name->prefix);
  return MonthFile{BooksSet{std::string(name->year_text), std::string(name->system_id)},
                   static_cast<int>(at - months.begin()) + 1, name->file_number[0] - '0'};
}

void not_found(CheckReport& report, std::string_view what, Severity severity = Severity::kError) {
  report.mark_not_found();
  report.add(0, severity, "not found: " + std::string(what));
}

// Opens the file the programs call `name` as number `n`, as they look it up. False when it is
// not there; then a finding says why, `missing` telling what a report does without the file. A
// name that leads to no file is passed over as the programs pass it over, and named in that
// finding; a file that cannot be opened is a finding of its own (the programs stop on it too).
bool open_books_file(RecordFiles& files, int n, const std::string& name, int record_length,
                     std::string_view missing, CheckReport& report,
                     Severity severity = Severity::kError) {
  try {
    if (files.open_if_found(n, name, record_length)) return true;
    not_found(report, missing, severity);
  } catch (const NotAFile& e) {
    report.add(0, severity,
               std::string(e.what()) + ", not a file: the programs pass it over, and " +
                   std::string(missing));
  } catch (const HostError& e) {
    report.add(0, Severity::kError, e.what());
  }
  return false;
}

// Runs `check` over the file open as number `n` and closes it: a host failure while the file is
// read (a disk error) ends only this file's check, as its finding.
template <typename Check>
void read_open_file(RecordFiles& files, int n, CheckReport& report, Check check) {
  try {
    check();
  } catch (const HostError& e) {
    report.add(0, Severity::kError, e.what());
  }
  if (files.is_open(n)) files.close(n);
}

// The parameter record; returns whether the password gate is on.
bool check_parameters(RecordFiles& files, const FolderNames& names, CheckReport& report) {
  const std::string name(ledger::kParameterFileName);
  report.begin_file(names.shown(name));
  if (!open_books_file(files, ledger::kParameterFileNumber, name, ledger::kParameterRecordLength,
                       std::string(kAllPrograms) + " end at start-up", report)) {
    return false;
  }
  bool gate_on = false;
  read_open_file(files, ledger::kParameterFileNumber, report, [&] {
    report.set_records(files.record_capacity(ledger::kParameterFileNumber));
    RecordReader r(ledger::kParameterFields.data(), ledger::kParameterFields.size());
    const ReadOutcome outcome = r.read(files, ledger::kParameterFileNumber, 1);
    if (outcome != ReadOutcome::kRead) {
      report.add(1, Severity::kError, trap_words(outcome, kAllPrograms, kStepReadParameters));
      return;
    }
    warn_misread_numbers(r, 1, report);
    if (const int64_t records = files.record_capacity(ledger::kParameterFileNumber); records > 1) {
      report.add(2, Severity::kWarning,
                 "the file holds " + std::to_string(records) + " records of " +
                     std::to_string(ledger::kParameterRecordLength) +
                     " bytes, the programs read one: record 1 runs on, or the "
                     "file is not the parameter record");
    }
    gate_on = r.text(ledger::kParamPasswordGateOff) != ledger::kGateOffMark;
  });
  return gate_on;
}

void check_passwords(RecordFiles& files, const FolderNames& names, bool gate_on, int addend,
                     CheckReport& report) {
  const std::string name(ledger::kPasswordFileName);
  if (!names.has(name) && !gate_on) return;  // no report looks for it
  report.begin_file(names.shown(name));
  if (!open_books_file(files, ledger::kPasswordFileNumber, name, ledger::kPasswordRecordLength,
                       gate_on ? "the password gate is on, and the programs end at start-up"
                               : "no report reads it while the password gate is off",
                       report, gate_on ? Severity::kError : Severity::kWarning)) {
    return;
  }
  read_open_file(files, ledger::kPasswordFileNumber, report,
                 [&] { check_password_file(files, gate_on, addend, report); });
}

using MonthFiles = std::vector<std::pair<MonthFile, std::string>>;

// The folder's transaction files by set, in the folder's order.
std::map<BooksSet, MonthFiles> month_files_by_set(const std::vector<std::string>& names) {
  std::map<BooksSet, MonthFiles> by_set;
  for (const std::string& name : names) {
    if (auto file = month_file(upper_case(name))) by_set[file->set].emplace_back(*file, name);
  }
  return by_set;
}

// Puts a set's transaction files in fiscal order, each month's by file number.
void sort_fiscal(MonthFiles& files, int first_month) {
  const auto order = [first_month](const MonthFile& f) {
    return std::pair((f.month - first_month + 12) % 12, f.file_number);
  };
  std::stable_sort(files.begin(), files.end(),
                   [&](const auto& a, const auto& b) { return order(a.first) < order(b.first); });
}

// Every month of the year whose file 1 is missing: transprt's menu offers all twelve and ends
// the job on a month whose file it does not find.
void check_month_files(const MonthFiles& files, const BooksSet& set, int first_month,
                       CheckReport& report) {
  std::array<bool, 12> first_file{};
  for (const auto& [file, name] : files) {
    if (file.file_number == 1) first_file[static_cast<size_t>(file.month - 1)] = true;
  }
  for (int position = 0; position < 12; ++position) {
    const int month = (first_month - 1 + position) % 12 + 1;
    if (first_file[static_cast<size_t>(month - 1)]) continue;
    const std::string name =
        ledger::transaction_file_name(ledger::kMonthAbbreviations[static_cast<size_t>(month - 1)],
                                      set.year_text, set.system_id, "1");
    report.begin_file(name);
    not_found(report, "transprt ends the job when this month is chosen", Severity::kWarning);
  }
}

// One set's Control file, Master file and transaction files (`months`, the folder's).
void check_set(RecordFiles& files, const FolderNames& names, const BooksSet& set, MonthFiles months,
               CheckReport& report) {
  const std::string control = ledger::control_file_name(set.year_text, set.system_id);
  report.begin_file(names.shown(control));
  ControlFacts facts;
  if (open_books_file(
          files, ledger::kControlFileNumber, control, ledger::kControlRecordLength,
          std::string(kAllPrograms) + " end the job when asked for this system and year", report)) {
    read_open_file(files, ledger::kControlFileNumber, report,
                   [&] { facts = check_control(files, report); });
  }
  const std::string master = ledger::master_file_name(set.year_text, set.system_id);
  report.begin_file(names.shown(master));
  MasterIndex index;
  if (open_books_file(files, ledger::kMasterFileNumber, master, ledger::kMasterRecordLength,
                      "spread12 and spread3 end the job", report)) {
    // A Master file the host fails part way leaves no index: the transactions are not looked
    // up in half a chart.
    read_open_file(files, ledger::kMasterFileNumber, report,
                   [&] { index = check_master(files, facts, report); });
  }
  sort_fiscal(months, facts.first_month);
  for (const auto& [file, name] : months) {
    report.begin_file(name);
    if (!open_books_file(files, ledger::kTransactionFileNumber, name,
                         ledger::kTransactionRecordLength,
                         "transprt ends the job when this month and file are chosen", report,
                         Severity::kWarning)) {
      continue;
    }
    read_open_file(files, ledger::kTransactionFileNumber, report,
                   [&] { check_transaction_file(files, index, report); });
  }
  check_month_files(months, set, facts.first_month, report);
}

}  // namespace

std::vector<BooksSet> books_sets_in(const std::vector<std::string>& names) {
  std::set<BooksSet> sets;
  for (const std::string& name : names) {
    const std::string upper = upper_case(name);
    if (auto set = ledger_set(upper)) sets.insert(*set);
    if (auto file = month_file(upper)) sets.insert(file->set);
  }
  return {sets.begin(), sets.end()};
}

std::vector<BooksSet> selected_sets(const std::vector<std::string>& names,
                                    const CheckOptions& options) {
  std::vector<BooksSet> sets = books_sets_in(names);
  const std::string system_id = upper_case(options.system_id.value_or(""));
  std::erase_if(sets, [&](const BooksSet& s) {
    return (options.year_text && s.year_text != *options.year_text) ||
           (options.system_id && s.system_id != system_id);
  });
  return sets;
}

std::optional<std::string> nothing_selected(const std::vector<std::string>& names,
                                            const CheckOptions& options, std::string_view dir) {
  if ((!options.system_id && !options.year_text) || !selected_sets(names, options).empty()) {
    return std::nullopt;
  }
  std::string wanted;
  if (options.system_id) wanted += "system " + upper_case(*options.system_id);
  if (options.year_text) wanted += (wanted.empty() ? "year " : ", year ") + *options.year_text;
  std::string found;
  for (const BooksSet& set : books_sets_in(names)) {
    found += (found.empty() ? "" : ", ") + set.system_id + " " + set.year_text;
  }
  return "no books of " + wanted + " in " + std::string(dir) +
         " (found: " + (found.empty() ? std::string("none") : found) + ")";
}

CheckReport check_books(FileSystem& files, const std::vector<std::string>& names,
                        const CheckOptions& options) {
  CheckReport report;
  if (!options.settings_refused.empty()) {
    report.begin_file(kFolderSettingsFile);
    report.add(0, Severity::kError,
               options.settings_refused + ": " + std::string(kAllPrograms) +
                   " end at start-up in this folder (the password file is checked with the "
                   "password addend " +
                   std::to_string(options.password_addend) + ")");
  }
  RecordFiles records(files);
  const FolderNames folder(names);
  const bool gate_on = check_parameters(records, folder, report);
  check_passwords(records, folder, gate_on, options.password_addend, report);
  std::map<BooksSet, MonthFiles> months = month_files_by_set(names);
  for (const BooksSet& set : selected_sets(names, options))
    check_set(records, folder, set, std::move(months[set]), report);
  return report;
}

}  // namespace tv::books
