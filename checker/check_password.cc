// The password file's part of checker/check_files.h.

#include <map>
#include <string>

#include "base/error.h"
#include "checker/check_files.h"
#include "checker/check_records.h"
#include "framework/password.h"
#include "records/books_format.h"

namespace tv::books {
namespace {

using ledger::kPasswordFileNumber;

// Why no five keystrokes at the gate match the stored password; empty when some do. The
// entry is five keystrokes, upper-cased.
std::string unmatchable(const std::string& stored, const std::string& clear) {
  // A stored password of the wrong length is reported before its unscrambled text is looked at, so
  // each user gets at most one reason.
  if (stored.size() != kPasswordEntryLength) {
    return "the stored password is " + std::to_string(stored.size()) + " characters long, not " +
           std::to_string(kPasswordEntryLength) +
           " (a quote, comma or Ctrl-Z in it ends the field): no entry matches it";
  }
  // The scan runs over the unscrambled text, and the first small letter ends it.
  for (char c : clear) {
    if (c >= 'a' && c <= 'z') {
      return "the stored password holds a small letter, which no entry can (the gate turns "
             "every key into a capital): no entry matches it";
    }
  }
  // Reached only for a password of the right length with no small letters; matching the renew
  // entry exactly means the gate opens the change instead of this record.
  if (clear == kRenewEntry) {
    return "the password is " + std::string(kRenewEntry) +
           ", which opens the password change instead";
  }
  return {};
}

// True when a password change can write the record back: a new password of five keystrokes
// (none the change refuses), the user's name and system ID, each quoted, within its length.
bool change_fits(const RecordReader& r) {
  // A new password always has kPasswordEntryLength characters, so any such text tests the fit;
  // only fields 1 and 2 differ from record to record.
  const std::string new_password(kPasswordEntryLength, 'A');
  try {
    format_record(
        {std::string_view(new_password), std::string_view(r.text(1)), std::string_view(r.text(2))},
        ledger::kPasswordRecordLength);
  } catch (const RunError& e) {
    // Only ER means the fields do not fit; any other run error goes on to the caller.
    if (e.code() != "ER") throw;
    return false;
  }
  return true;
}

// seen maps each unscrambled password to the first record that holds it, and it is shared across
// every record of the file.
void check_user(const RecordReader& r, int64_t record, int addend, const std::string& gate_off,
                std::map<std::string, int64_t>& seen, CheckReport& report) {
  const std::string& stored = r.text(0);
  const std::string clear = unscramble_password(stored, addend);
  const std::string user = "user " + shown_text(r.text(1));
  if (const std::string why = unmatchable(stored, clear); !why.empty()) {
    report.add(record, Severity::kWarning, user + ": " + why + "; the user never gets in");
    return;
  }
  // emplace keeps the first record: if records 3 and 7 hold the same password, record 7 is warned
  // and the warning names record 3.
  const auto [at, first] = seen.emplace(clear, record);
  if (!first) {
    report.add(record, Severity::kWarning,
               user + " has the same password as record " + std::to_string(at->second) +
                   ": the gate matches that record first, so this user gets in as the other, "
                   "with the other's system ID");
    return;
  }
  // A change reaches only the first record of a password.
  if (!change_fits(r)) {
    report.add(record, Severity::kWarning,
               user + ": a new password cannot be written into this record, whose fields, " +
                   "quoted as a change writes them, do not fit its " +
                   std::to_string(ledger::kPasswordRecordLength) +
                   " bytes: " + std::string(kAllPrograms) + " stop at the error trap, step " +
                   std::to_string(kStepWritePassword) +
                   ", with error ER, when this user changes the password; the record stays as it "
                   "was, and the reports run" +
                   gate_off);
  }
}

}  // namespace

// A short record is an error only while the gate is on; with the gate off no report reads the
// file, so it is only a warning.
void check_password_file(RecordFiles& files, bool gate_on, int addend, CheckReport& report) {
  const int64_t capacity = files.record_capacity(kPasswordFileNumber);
  report.set_records(capacity);
  const Severity stop = gate_on ? Severity::kError : Severity::kWarning;
  const std::string gate_off = gate_on ? "" : " (the password gate is off: no report reads it now)";
  RecordReader r(ledger::kPasswordFields.data(), ledger::kPasswordFields.size());
  std::map<std::string, int64_t> seen;
  for (int64_t record = 1; record <= capacity; ++record) {
    // One warning covers every record past the gate's limit. If the limit were 50 and the capacity
    // 60, a single finding at record 51 would name records 51 to 60, and the loop would end.
    if (record > kMostPasswordRecords) {
      report.add(record, Severity::kWarning,
                 "records " + std::to_string(record) + " to " + std::to_string(capacity) +
                     ": the gate reads the first " + std::to_string(kMostPasswordRecords) +
                     " records only; these users never get in");
      return;
    }
    const ReadOutcome outcome = r.read(files, kPasswordFileNumber, record);
    // A short record is reported and skipped, so the records after it are still checked.
    if (outcome == ReadOutcome::kShortRecord) {
      report.add(record, stop, trap_words(outcome, kAllPrograms, kStepReadPasswords) + gate_off);
      continue;
    }
    if (outcome == ReadOutcome::kEndOfFile) {
      // A lone Ctrl-Z in the last slot is the usual end mark and ends the check quietly; an end
      // anywhere else cuts off every user after it.
      if (is_end_of_file_mark(files, kPasswordFileNumber, record)) return;
      report.add(record, Severity::kWarning,
                 "the file ends, or a Ctrl-Z stands, inside this record: the gate's table ends "
                 "before it, and the users from here on never get in");
      return;
    }
    check_user(r, record, addend, gate_off, seen, report);
  }
}

}  // namespace tv::books
