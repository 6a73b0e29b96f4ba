#include "framework/password.h"

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/named_question.h"
#include "framework/opener.h"
#include "host/file_system.h"
#include "records/books_format.h"
#include "records/record_format.h"

namespace tv {
namespace {

using ledger::kPasswordFileNumber;

// Steps of the password gate for the trap's line number. The gate runs inside the start-up's
// gate-or-pause step, and each of its parts inside the gate: all of them are nested steps.
constexpr int kStepOpenPasswords = 400;
constexpr int kStepGateOutcome = 401;
constexpr int kStepCheckPassword = 420;
constexpr int kStepConfirmExisting = 430;
constexpr int kStepExistingConfirmed = 431;
constexpr int kStepNewPassword = 432;
constexpr int kStepSystemId = 450;
constexpr int kStepClosePasswords = 451;

constexpr int kMaxUsers = kMostPasswordRecords;
// The bytes of a typed password that would break its record's fields.
constexpr char kBreaksFieldChars[] = {grammar::kComma, grammar::kQuote};
constexpr std::string_view kBreaksFields(kBreaksFieldChars, sizeof kBreaksFieldChars);
constexpr int kAttempts = 5;

constexpr std::string_view kBypass = "BYPAS";

constexpr std::string_view kEnterPassword = "Enter password";
constexpr std::string_view kNoMoreTries = "That's all the tries you get!";
constexpr std::string_view kMayChange =
    "You may change your password. Enter your existing password:";
constexpr std::string_view kEnteredExisting = "You entered the existing password for ";
constexpr std::string_view kEnterNew = "Enter your new password or BYPAS to Bypass:";
constexpr std::string_view kNoComma = "A comma is not a legal entry. Try again";
constexpr std::string_view kNoQuote = "A quote is not a legal entry. Try again";
// A character whose scrambled code is a line feed, a Ctrl-Z or a quote: the record holding it
// could never be read again (with the usual addend 77, the letter W becomes a line feed).
constexpr std::string_view kNotLegalBefore = "A ";
constexpr std::string_view kNotLegalAfter = " is not a legal entry. Try again";
constexpr std::string_view kSystemIdPrompt = "Enter the 2 char. system ID code ";
constexpr std::string_view kIllegalSystemId = "This system ID is illegal for your password. ";

// One user's record of the password file.
struct PasswordRecord {
  std::string scrambled_password;
  std::string user_name;
  std::string password_system_id;
};

enum class Status { kNone, kPass, kFail };

// What the gate holds while it runs. The last entry typed is wiped however the gate ends.
struct Gate {
  Gate() = default;
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  ~Gate();

  std::vector<PasswordRecord> table;
  int matched = 0;  // the record number M of the password that matched
  std::string entry;
  std::string existing;  // the existing password confirmed in a change, until it is written
  Status status = Status::kNone;
};

// Overwrites a text that held a clear password before its memory is given back.
void wipe(std::string& text) {
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = '\0';
  text.clear();
}

Gate::~Gate() {
  wipe(entry);
  wipe(existing);
}

void replace_entry(Gate& gate, std::string entry) {
  wipe(gate.entry);
  gate.entry = std::move(entry);
}

// Reads record `r` of the password file as it stands; false past the file's end.
bool read_password_record(Run& run, int r, PasswordRecord& record) {
  return run.files.read_or_end(kPasswordFileNumber, r,
                               {Field::str(record.scrambled_password), Field::str(record.user_name),
                                Field::str(record.password_system_id)});
}

void read_password_table(Run& run, Gate& gate) {
  const StepMarker step(run, kStepReadPasswords);
  // The file simply ends after its last user.
  for (int r = 1; r <= kMaxUsers; ++r) {
    PasswordRecord record;
    if (!read_password_record(run, r, record)) break;
    gate.table.push_back(std::move(record));
  }
}

bool matches(const PasswordRecord& record, std::string_view entry, int addend) {
  std::string clear = unscramble_password(record.scrambled_password, addend);
  const bool same = clear == entry;
  wipe(clear);
  return same;
}

// Up to five attempts with the current entry and the ones read after it. Returns at once,
// leaving the status as it was, when an entry is RENEW.
void check_password(Run& run, Gate& gate, NamedQuestion* question) {
  const StepMarker step(run, kStepCheckPassword);
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (gate.entry == kRenewEntry) return;
    for (size_t i = 0; i < gate.table.size(); ++i) {
      if (matches(gate.table[i], gate.entry, run.settings.password_addend)) {
        gate.matched = static_cast<int>(i) + 1;
        gate.status = Status::kPass;
        return;
      }
    }
    replace_entry(gate, read_password_entry(run, question));
  }
  // The entry read after the last attempt is never compared; it only matters as RENEW.
  run.out.line(kNoMoreTries);
  note_ending(run, kNoMoreTries);
  gate.status = Status::kFail;
}

const PasswordRecord& matched_record(const Gate& gate) {
  return gate.table[static_cast<size_t>(gate.matched - 1)];
}

constexpr std::string_view kPasswordFileReplaced =
    "the password file was replaced; your password is unchanged";
constexpr std::string_view kPasswordNotWritten =
    "the password file could not be written, the password is unchanged: ";

// Stores the new password in record M of the file, and in the table once it is written.
// Another run may have changed the record since the table was read: while the file is locked
// the record is read again, the existing password is checked against it as it now stands, and
// it is written from it; an existing password no longer there ends the job as an unconfirmed
// one does. The record is read and written through the one descriptor that holds the lock, on
// the file the table came from: a password file that another program replaced meanwhile (by a
// rename or a link) is left alone.
JobEnd write_new_password(Run& run, Gate& gate) {
  const StepMarker step(run, kStepWritePassword);
  std::unique_ptr<FileLock> held;
  try {
    held = run.files.lock(kPasswordFileNumber);
  } catch (const FileReplaced&) {
    throw HostError(std::string(kPasswordFileReplaced));
  } catch (const HostError& e) {
    throw HostError(std::string(kPasswordNotWritten) + e.what());
  }
  PasswordRecord on_disk;
  if (!read_password_record(run, gate.matched, on_disk) ||
      !matches(on_disk, gate.existing, run.settings.password_addend)) {
    return abnormal_end(run);
  }
  std::string scrambled = scramble_password(gate.entry, run.settings.password_addend);
  try {
    run.files.write(kPasswordFileNumber, gate.matched,
                    {std::string_view(scrambled), std::string_view(on_disk.user_name),
                     std::string_view(on_disk.password_system_id)});
  } catch (const HostError& e) {
    throw HostError(std::string(kPasswordNotWritten) + e.what());
  }
  on_disk.scrambled_password = std::move(scrambled);
  gate.table[static_cast<size_t>(gate.matched - 1)] = std::move(on_disk);
  return {};
}

// The first character of `entry` that the scramble would turn into a byte a record file cannot
// carry inside a string (a line feed ends the record, a Ctrl-Z the file, a quote the string).
std::optional<char> unstorable_character(std::string_view entry, int addend) {
  const std::string scrambled = scramble_password(entry, addend);
  const size_t at = scrambled.find_first_of(grammar::kUnstorableInStringBytes);
  if (at == std::string::npos) return std::nullopt;
  return entry[at];
}

// A keystroke as the operator can read it: itself when printable, else its code.
std::string character_name(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code > ' ' && code < 127) return std::string(1, c);
  return "code " + std::to_string(code);
}

// Goes on when the password was changed or bypassed; ends the job when the existing password
// is not confirmed (or no longer there when it is written).
JobEnd change_password(Run& run, Gate& gate) {
  StepMarker step(run, kStepConfirmExisting);
  run.out.line(kMayChange);
  replace_entry(gate, read_password_entry(run));
  gate.status = Status::kNone;
  check_password(run, gate, nullptr);
  step.next(kStepExistingConfirmed);
  if (gate.status != Status::kPass) return abnormal_end(run);
  gate.existing = gate.entry;

  run.out.end_line();
  run.out.text(kEnteredExisting);
  run.out.line(matched_record(gate).user_name);
  run.out.end_line();

  for (;;) {
    step.next(kStepNewPassword);
    run.out.line(kEnterNew);
    replace_entry(gate, read_password_entry(run));
    if (gate.entry == kBypass) return {};
    // A comma or a quote would break the record's fields.
    const size_t bad = gate.entry.find_first_of(kBreaksFields);
    if (bad != std::string::npos) {
      run.out.line(gate.entry[bad] == grammar::kComma ? kNoComma : kNoQuote);
      continue;
    }
    const std::optional<char> unstorable =
        unstorable_character(gate.entry, run.settings.password_addend);
    if (!unstorable) break;
    run.out.text(kNotLegalBefore);
    run.out.text(character_name(*unstorable));
    run.out.line(kNotLegalAfter);
  }
  return write_new_password(run, gate);
}

JobEnd check_system_id(Run& run, const Gate& gate) {
  StepMarker step(run, kStepSystemId);
  NamedQuestion question(run.console, run.answers.answer_for(answer::kSystem, AnswerPart::kWhole),
                         std::string(kSystemIdPrompt));
  std::string id = ask_text(run, kSystemIdPrompt, &question);
  for (char& c : id) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (id != matched_record(gate).password_system_id) {
    run.out.line(kIllegalSystemId);
    question.refuse_typed_answer(kIllegalSystemId);
    note_ending(run, kIllegalSystemId);
    return abnormal_end(run);
  }
  step.next(kStepClosePasswords);
  run.files.close(kPasswordFileNumber);
  run.system_id = std::move(id);
  return {};
}

}  // namespace

JobEnd password_gate(Run& run) {
  StepMarker step(run, kStepOpenPasswords);
  if (!open_on_drives(run, kPasswordFileNumber, ledger::kPasswordRecordLength,
                      ledger::kPasswordFileName)) {
    return abnormal_end(run);
  }
  Gate gate;
  read_password_table(run, gate);

  {
    // A password no user has is asked for again without a word; given as an answer, it is
    // refused with the gate's last word.
    NamedQuestion question(run.console,
                           run.answers.answer_for(answer::kPassword, AnswerPart::kWhole),
                           std::string(kEnterPassword), kNoMoreTries);
    replace_entry(gate, read_password_entry(run, &question));
    if (gate.entry != kRenewEntry) {
      check_password(run, gate, &question);
    }
  }
  step.next(kStepGateOutcome);
  if (gate.entry == kRenewEntry) {
    if (JobEnd end = change_password(run, gate)) return end;
  } else if (gate.status != Status::kPass) {
    run.files.close(kPasswordFileNumber);
    return abnormal_end(run);
  }
  wipe(gate.entry);
  return check_system_id(run, gate);
}

std::string read_password_entry(Run& run, NamedQuestion* question) {
  run.out.line(kEnterPassword);
  std::string entry;
  while (entry.size() < kPasswordEntryLength) {
    // Every keystroke is one character of the entry, Enter and Backspace included.
    supply_entry(run.console, run.answers.unattended(), question);
    char c = static_cast<char>(run.console.read_key());
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    entry.push_back(c);
  }
  return entry;
}

std::string scramble_password(std::string_view clear, int addend) {
  std::string stored(clear);
  for (char& c : stored) {
    c = static_cast<char>((static_cast<unsigned char>(c) - addend) & 0xFF);
  }
  return stored;
}

std::string unscramble_password(std::string_view stored, int addend) {
  std::string clear(stored);
  for (char& c : clear) {
    c = static_cast<char>((static_cast<unsigned char>(c) + addend) & 0xFF);
    // The file cannot hold a comma inside a field, so "#" stands for it.
    if (c == '#') c = grammar::kComma;
  }
  return clear;
}

}  // namespace tv
