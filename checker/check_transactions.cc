// The transaction file's part of checker/check_files.h.

#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "checker/check_files.h"
#include "checker/check_records.h"
#include "checker/check_shift.h"
#include "framework/tally.h"
#include "ledger/listing_totals.h"
#include "ledger/report_stops.h"
#include "records/books_format.h"

namespace tv::books {
namespace {

namespace stops = ledger::stops;

using ledger::kTransactionFileNumber;

// The program named in the messages, and the readers' name ShiftedRecords puts in its own
// findings.
constexpr std::string_view kTransprt = "transprt";

// The state of one pass over the transaction file, shared by check_transaction_file, check_record
// and add_amount. unread_first and unread_last span the records after the listing's end that are
// not Ctrl-Z marks; 0 while there are none.
struct ListingScan {
  int64_t capacity = 0;
  bool ended = false;    // the listing ends: at the end record, or at a Ctrl-Z
  // Set by a short record or by totals that overflow. From then on add_amount adds nothing, so
  // only the first overflow is reported, though later records are still examined.
  bool stopped = false;  // the listing stops at the error trap before here
  ledger::ListingSums<Tally> sums;
  int64_t unread_first = 0;
  int64_t unread_last = 0;
};

// What transprt does at a record it cannot read whole: stops at the trap (a short record), or
// ends the listing (the file's end or a Ctrl-Z).
std::string stop_words(ReadOutcome outcome) {
  // Only a short record stops transprt at the trap; the file's end and a Ctrl-Z end the listing
  // with its note instead.
  if (outcome == ReadOutcome::kShortRecord) {
    return trap_stop(outcome, kTransprt, stops::listing::kStepReadRecord) +
           " (on the printer, after the lines before it)";
  }
  return "transprt's listing ends with \"" + std::string(stops::listing::kNoEndRecordNote) + "\"";
}

// Each code is compared with its two letters exactly, so a blank, lower-case or padded code is
// warned about too.
void check_codes(const RecordReader& r, int64_t record, CheckReport& report) {
  const std::string& type = r.text(ledger::kTrnEntryType);
  if (type != ledger::kEncumbranceLetter && type != ledger::kActualLetter) {
    report.add(record, Severity::kWarning,
               "entry type " + shown_text(type) +
                   " is neither E nor A: transprt counts the amount as an actual credit");
  }
  const std::string& code = r.text(ledger::kTrnDrCrCode);
  if (code != ledger::kDebitLetter && code != ledger::kCreditLetter) {
    report.add(record, Severity::kWarning,
               "Dr/Cr code " + shown_text(code) +
                   " is neither D nor C: transprt counts the amount as an actual credit");
  }
}

// A posting that no account of the chart takes: the twelve-month report can never show it.
void check_against_master(const RecordReader& r, int64_t record, const MasterIndex& master,
                          CheckReport& report) {
  // With no chart loaded, no posting is compared and none is warned about.
  if (master.empty()) return;
  const std::string& company = r.text(ledger::kTrnCompanyNo);
  const std::string& center = r.text(ledger::kTrnCenter);
  const std::string& account = r.text(ledger::kTrnAccountNo);
  if (master.charts(company, center, account)) return;
  // Past the shown findings, a warning with no message still counts in the file's summary while
  // skipping the building of its text.
  if (!report.shows_next()) {
    report.add(record, Severity::kWarning, {});
    return;
  }
  Place place;
  place.account = account;
  place.date = r.text(ledger::kTrnDate);
  report.add(record, Severity::kWarning,
             "company " + shown_text(company) + ", center " + shown_text(center) + ", account " +
                 shown_text(account) +
                 " match no account of the Master file's chart: transprt lists the posting, the "
                 "spreadsheets can never show it",
             std::move(place));
}

// The numbers of a transaction whose text the listing reads as another figure: its amount is
// an error (the listing prints and totals a figure the books do not say), the other a warning.
void check_numbers(const RecordReader& r, int64_t record, CheckReport& report) {
  // A record holding more fields than it should gives one error on the amount's field, and its
  // fields are not examined one by one.
  if (r.holds_more_fields()) {
    report.add(record, Severity::kError,
               std::string(kMoreFields) + ": transprt lists and totals " +
                   shown_text(r.text(ledger::kTrnAmount)) +
                   " as its amount, a figure the books "
                   "do not say",
               Place::of_field(ledger::kTrnAmount));
    return;
  }
  // Only number fields that misread() words as misread are reported. Fields count from 0 here and
  // from 1 in the message, so index 4 is "field 5".
  for (size_t i = 0; i < r.size(); ++i) {
    if (!r.is_number(i)) continue;
    const std::optional<std::string> words = r.misread(i);
    if (!words) continue;
    const bool amount = i == ledger::kTrnAmount;
    Place place = Place::of_field(i);
    place.account = r.text(ledger::kTrnAccountNo);
    place.row = amount ? "amount" : "";
    place.date = r.text(ledger::kTrnDate);
    std::string message = "the transaction of account " + shown_text(place.account) + " dated " +
                          shown_text(place.date) + ", " +
                          (amount ? std::string("its amount") : "field " + std::to_string(i + 1)) +
                          ": " + *words + ": transprt " +
                          (amount ? "lists and totals " : "reads ") + r.number(i).field_text();
    report.add(record, amount ? Severity::kError : Severity::kWarning, std::move(message),
               std::move(place));
  }
}

// The record (a transaction or the end record) into the listing's totals, as the listing takes
// it.
void add_amount(const RecordReader& r, int64_t record, ledger::ListingRecord kind,
                ListingScan& scan, CheckReport& report) {
  if (scan.stopped) return;
  // The callbacks are empty: what the listing prints at each level does not matter here, only
  // whether a total overflows. Any run-time error other than OF is rethrown.
  try {
    scan.sums.take(
        {kind, record, r.text(ledger::kTrnEntryType), r.text(ledger::kTrnDrCrCode),
         r.number(ledger::kTrnAmount), r.text(ledger::kTrnCompanyNo), r.text(ledger::kTrnCenter)},
        [](ledger::ListingLevel /*level*/, const auto& /*totals*/) {}, [] {});
    return;
  } catch (const RunError& e) {
    if (e.code() != kOverflow) throw;
  }
  // Setting stopped keeps later amounts out of the totals, so the error is given once, at the
  // record whose amount overflows.
  scan.stopped = true;
  report.add(record, Severity::kError,
             "with this record's amount the listing's totals run past the largest number a "
             "number holds (1E63): transprt stops at the error trap, step " +
                 std::to_string(stops::listing::kStepTotals) +
                 ", with error OF (on the printer, after the lines before it)");
}

// One record the listing reads.
void check_record(RecordFiles& files, RecordReader& r, int64_t record, const MasterIndex& master,
                  ListingScan& scan, ShiftedRecords& shifted, CheckReport& report) {
  // Every record goes through shifted.moved, in order and damaged ones included, since a run of
  // moved records is followed from one record to the next.
  const ReadOutcome outcome = r.read(files, kTransactionFileNumber, record);
  const bool moved = shifted.moved(record, r, outcome, report);
  if (outcome == ReadOutcome::kShortRecord) {
    // A short record that is moved, or that starts a run, has its damage told in that run's error,
    // so it gets no error of its own.
    if (!moved && !shifted.starts_run(record)) {
      report.add(record, Severity::kError,
                 std::string(read_damage(outcome)) + ": " + stop_words(outcome));
    }
    scan.stopped = true;
    return;
  }
  if (outcome == ReadOutcome::kEndOfFile) {
    scan.ended = true;
    // A record that is an exact end-of-file mark, or one read out of place, ends the listing with
    // no warning.
    if (moved || is_end_of_file_mark(files, kTransactionFileNumber, record)) return;
    report.add(record, Severity::kWarning,
               "the file ends, or a Ctrl-Z stands, inside this record: " + stop_words(outcome));
    return;
  }
  if (moved) return;
  check_numbers(r, record, report);
  const ledger::ListingRecord kind =
      ledger::listing_record(r.text(ledger::kTrnDescription), r.text(ledger::kTrnCompanyNo));
  // A skipped record returns before the totals and before the code and chart checks.
  if (kind == ledger::ListingRecord::kSkipped) return;  // no trace on the listing
  add_amount(r, record, kind, scan, report);
  // The end record's amount goes into the totals, but its codes and account are not checked; every
  // record after it counts as unread.
  if (kind == ledger::ListingRecord::kEnd) {
    scan.ended = true;
    return;
  }
  check_codes(r, record, report);
  check_against_master(r, record, master, report);
}

// Record 1; false when the listing stops or ends on it.
bool check_header(RecordFiles& files, const ListingScan& scan, ShiftedRecords& shifted,
                  CheckReport& report) {
  // Record 1 is read with the header's fields, not a transaction's.
  RecordReader header(ledger::kTransactionHeaderFields.data(),
                      ledger::kTransactionHeaderFields.size());
  const ReadOutcome outcome = header.read(files, kTransactionFileNumber, 1);
  if (outcome == ReadOutcome::kShortRecord) {
    report.add(1, Severity::kError,
               trap_words(outcome, kTransprt, stops::listing::kStepReadHeader));
    return false;
  }
  if (outcome == ReadOutcome::kEndOfFile) {
    // An empty file (capacity 0) is warned about at record 0, the file as a whole; otherwise
    // record 1 is the cut header.
    report.add(scan.capacity == 0 ? 0 : 1, Severity::kWarning,
               std::string(scan.capacity == 0 ? "the file is empty" : "the header record is cut") +
                   ": transprt prints \"" + std::string(stops::listing::kNoHeaderRecordNote) +
                   "\"");
    return false;
  }
  // A header read whole may still move the records after it.
  shifted.moved(1, header, outcome, report);
  warn_misread_numbers(header, 1, report);
  return true;
}

}  // namespace

void check_transaction_file(RecordFiles& files, const MasterIndex& master, CheckReport& report) {
  ListingScan scan;
  scan.capacity = files.record_capacity(kTransactionFileNumber);
  // The records counted are the ones the file has room for, whether or not the listing reaches
  // them.
  report.set_records(scan.capacity);
  ShiftedRecords shifted(files, kTransactionFileNumber, kTransprt, stop_words);
  const bool header_read = check_header(files, scan, shifted, report);
  RecordReader r(ledger::kTransactionFields.data(), ledger::kTransactionFields.size());
  // Records run from 2, after the header; nothing runs when the header fails. After the listing's
  // end, records are only looked at for Ctrl-Z marks: if it ends at 40 and records 41 to 45 follow
  // with 43 a mark, the warning names records 41 to 45.
  for (int64_t record = 2; header_read && record <= scan.capacity; ++record) {
    if (!scan.ended) {
      check_record(files, r, record, master, scan, shifted, report);
      continue;
    }
    if (is_end_of_file_mark(files, kTransactionFileNumber, record)) continue;
    if (scan.unread_first == 0) scan.unread_first = record;
    scan.unread_last = record;
  }
  // Closes a run of moved records still open where the file ends, so its error and note are added.
  shifted.finish(report);
  if (!header_read) return;
  if (scan.unread_first != 0) {
    report.add(scan.unread_first, Severity::kWarning,
               "records " + std::to_string(scan.unread_first) + " to " +
                   std::to_string(scan.unread_last) +
                   " stand after the listing's end: transprt never reads them");
  }
  // Records read out of place to the file's end hide its end record.
  if (!scan.ended && !shifted.any()) {
    report.add(0, Severity::kWarning,
               "no end record: transprt's listing ends with \"" +
                   std::string(stops::listing::kNoEndRecordNote) + "\"");
  }
}

}  // namespace tv::books
