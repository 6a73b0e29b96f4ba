// The Control file's part of checker/check_ledger.h: record 1 and the company table.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/error.h"
#include "checker/check_ledger.h"
#include "checker/check_records.h"
#include "framework/startup.h"
#include "ledger/master_file.h"
#include "ledger/report_stops.h"
#include "records/books_format.h"

namespace tv::books {
namespace {

namespace stops = ledger::stops;

using ledger::kControlFileNumber;

// A printer's line spacing in 1/216 inch, as the codes the reports send set it.
constexpr int kSixthOfAnInch = 36;
constexpr int kFormLength = 11 * 216;  // an 11-inch continuous form
constexpr int kEsc = 27;

// The line spacing the condensed codes leave the printer at (ESC 0, ESC 1, ESC 2, ESC 3 n,
// ESC A n), from the printer's 1/6 inch.
int condensed_spacing(const std::array<int, 4>& codes) {
  // Each ESC found in the four codes changes the spacing, and a later one overrides an earlier
  // one. For example, 27,15,27,48: the first ESC is followed by 15, which changes nothing, and the
  // second by '0', which gives 27/216, or 8 lines an inch.
  int spacing = kSixthOfAnInch;
  // The loop stops one slot early, so an ESC in the last slot has no command and is ignored. A
  // missing argument counts as 0, and ESC 3 or ESC A with 0 leaves the spacing unchanged, so
  // spacing never becomes 0.
  for (size_t i = 0; i + 1 < codes.size(); ++i) {
    if (codes[i] != kEsc) continue;
    const int command = codes[i + 1];
    const int argument = i + 2 < codes.size() ? codes[i + 2] : 0;
    if (command == '0') spacing = 27;
    if (command == '1') spacing = 21;
    if (command == '2') spacing = kSixthOfAnInch;
    // ESC 3 n sets n/216 inch directly; ESC A n is in 1/72 inch, hence the factor 3.
    if (command == '3' && argument > 0) spacing = argument;
    if (command == 'A' && argument > 0) spacing = 3 * argument;
  }
  return spacing;
}

std::string code_list(const std::array<int, 4>& codes) {
  std::string out;
  for (size_t i = 0; i < codes.size(); ++i) out += (i ? "," : "") + std::to_string(codes[i]);
  return out;
}

void check_printer_codes(const RecordReader& record, CheckReport& report) {
  std::array<int, 4> condensed{};
  // All eight printer code fields are range-checked, but only the first four are the condensed
  // codes fed to the spacing check.
  for (size_t i = 0; i < 8; ++i) {
    const std::string& text = record.text(ledger::kCtlCondensedFirst + i);
    if (!printer_code_in_range(text)) {
      report.add(1, Severity::kWarning,
                 "field " + std::to_string(ledger::kCtlCondensedFirst + i + 1) + ", printer code " +
                     shown_text(text) + ", lies outside 0 to 255: spread12 sends it as " +
                     std::to_string(printer_code(text)));
    }
    if (i < condensed.size()) condensed[i] = printer_code(text);
  }
  const int spacing = condensed_spacing(condensed);
  // The page height in 1/216 inch is the condensed page's line count times the spacing, compared
  // with kFormLength (11 × 216).
  const int page = stops::twelve_month::kCondensedPageLines * spacing;
  if (page > kFormLength) {
    report.add(1, Severity::kWarning,
               "the condensed codes " + code_list(condensed) + " leave the printer at " +
                   std::to_string(216 / spacing) + " lines an inch: spread12's condensed page of " +
                   std::to_string(stops::twelve_month::kCondensedPageLines) +
                   " lines runs over the 11-inch form (27,15,27,48 also sets 1/8-inch lines)");
  }
}

// True when the reports can make the fiscal year's month names from `first_month`.
bool month_names_made(const Number& first_month) {
  // Only an overflow counts as "cannot be made". Any other RunError is rethrown to the caller.
  try {
    fiscal_month_names(first_month);
  } catch (const RunError& e) {
    if (e.code() != kOverflow) throw;
    return false;
  }
  return true;
}

std::string first_month_stops(const Number& month) {
  const auto at = [](int step) { return "step " + std::to_string(step) + ", with error OF"; };
  return "first fiscal month " + month.field_text() +
         " cannot be made a month number: spread12 stops at the error trap, " +
         at(stops::twelve_month::kStepPrepare) + ", as it prepares a report; spread3 at " +
         at(stops::window::kStepOpenMaster) + ", as it opens the Master file; transprt at " +
         at(stops::listing::kStepMenuEntry) + ", once its function menu's entry is taken";
}

void check_control_values(const RecordReader& record, CheckReport& report) {
  warn_misread_numbers(record, 1, report);
  if (!line_style_in_range(record.number(ledger::kCtlLineStyle))) {
    report.add(1, Severity::kWarning,
               "line style " + record.number(ledger::kCtlLineStyle).round_to(0).bare_text() +
                   " lies outside 1 to 5: the input fields are drawn with dots, as style 1");
  }
  const Number month = record.number(ledger::kCtlFirstMonth);
  if (!month_names_made(month)) {
    report.add(1, Severity::kError, first_month_stops(month));
  } else if (month < Number::from_int(1) || month > Number::from_int(12) ||
             !(month.int_part() == month)) {
    report.add(1, Severity::kWarning,
               "first fiscal month " + month.bare_text() +
                   " lies outside 1 to 12: the reports' month headings wrap round the calendar");
  }
  check_printer_codes(record, report);
}

// Record 1; false when a report stops on it.
bool check_control_record(RecordFiles& files, CheckReport& report, Number& company_count,
                          int& first_month) {
  RecordReader record(ledger::kControlFields.data(), ledger::kControlFields.size());
  const ReadOutcome outcome = record.read(files, kControlFileNumber, 1);
  if (outcome != ReadOutcome::kRead) {
    // A second read of record 1 with only the first kControlFieldsShort fields decides whose stop
    // is reported. If that read also fails, the finding names every program, not just the
    // spreadsheets.
    RecordReader short_record(ledger::kControlFields.data(), ledger::kControlFieldsShort);
    const bool transprt_too = short_record.read(files, kControlFileNumber, 1) != ReadOutcome::kRead;
    report.add(1, Severity::kError,
               trap_words(outcome, transprt_too ? kAllPrograms : kSpreadsheets, kStepReadControl));
    return false;
  }
  company_count = record.number(ledger::kCtlCompanyCount);
  const Number month = record.number(ledger::kCtlFirstMonth);
  // first_month keeps its default 1 unless the month lies in 1 to 12; a month 3.5 gives 3.
  if (month >= Number::from_int(1) && month <= Number::from_int(12)) {
    first_month = static_cast<int>(month.int_part().to_whole());
  }
  check_control_values(record, report);
  return true;
}

void check_company_count(const Number& count, size_t entries, CheckReport& report) {
  // A count equal to the number of entries in the table is no finding.
  if (count == Number::from_int(static_cast<int64_t>(entries))) return;
  const size_t searched = ledger::searched_companies(count, entries);
  std::string message = "the company count " + count.bare_text() + " does not match the " +
                        std::to_string(entries) + " companies in the table";
  if (searched < entries) {
    message += ": the reports look up only the first " + std::to_string(searched) +
               ", and print no company name for the accounts of the others";
  } else {
    message += ": the reports look up the " + std::to_string(entries) + " there are";
  }
  report.add(1, Severity::kWarning, message);
}

}  // namespace

ControlFacts check_control(RecordFiles& files, CheckReport& report) {
  ControlFacts facts;
  // The record count is set before any finding is added for this file.
  report.set_records(files.record_capacity(kControlFileNumber));
  Number company_count;
  // When record 1 stops the reports, the facts stay at their defaults: no companies and table_read
  // false, so the Master's companies go unchecked.
  if (!check_control_record(files, report, company_count, facts.first_month)) return facts;
  RecordReader company(ledger::kCompanyFields.data(), ledger::kCompanyFields.size());
  std::vector<std::string> numbers;
  bool stopped = false;
  bool found_end = false;
  int64_t r = 2;
  // The table runs from record 2 until the end mark or the end of the file.
  for (;; ++r) {
    const ReadOutcome outcome = company.read(files, kControlFileNumber, r);
    if (outcome == ReadOutcome::kEndOfFile) break;
    if (outcome == ReadOutcome::kShortRecord) {
      report.add(r, Severity::kError,
                 trap_words(outcome, kSpreadsheets, ledger::kStepLoadCompanies));
      stopped = true;
      // A short record is reported and the scan goes on, so every short record in the table is
      // named.
      continue;
    }
    // Field 1 is compared with the end mark; field 0 is the company number collected below.
    found_end = company.text(1) == ledger::kEndMark;
    if (found_end) break;
    // Entries with an empty field 1 are passed over and not counted as companies.
    if (!company.text(1).empty()) numbers.push_back(company.text(0));
  }
  if (!found_end) {
    // r is the record where the end of file was met.
    report.add(r, Severity::kWarning,
               "the company table has no end record (company name " +
                   std::string(ledger::kEndMark) +
                   "): the reports end the table at the end of the file");
  }
  check_company_count(company_count, numbers.size(), report);
  // Only the entries the reports' lookup compares are kept for the Master check.
  numbers.resize(ledger::searched_companies(company_count, numbers.size()));
  facts.searched_companies = std::move(numbers);
  // A single short record leaves table_read false, so Master accounts are not judged against a
  // table read only in part.
  facts.table_read = !stopped;
  return facts;
}

}  // namespace tv::books
