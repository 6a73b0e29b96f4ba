#include "transprt/transaction_file.h"

#include <algorithm>
#include <string>

#include "framework/error_trap.h"
#include "framework/input.h"
#include "host/screen.h"
#include "ledger/report_stops.h"

namespace tv::transprt {

namespace stops = ledger::stops::listing;
namespace {

// The reading note on row 22 while the listing goes to the printer.
constexpr std::string_view kReadRecordNote = "  Read record ";
constexpr std::string_view kIntoMemoryNote = "into memory.                  ";
constexpr int kNoteRow = 22;
constexpr int kNoteTextColumn = 11;
constexpr int kNoteNumberColumn = 25;
constexpr int kNoteNumberWidth = 4;
constexpr int kNoteWordsColumn = 31;

// Steps of the transaction file reader.
constexpr int kStepReadingNote = 4400;

}  // namespace

RecordKind classify(const TransactionRecord& record) {
  return ledger::listing_record(record.description, record.company_number);
}

TransactionReader::TransactionReader(Run& run, bool reading_note)
    : run_(run),
      reading_note_(reading_note),
      fields_(ledger::skipped_fields(ledger::kTransactionFields)) {
  fields_[ledger::kTrnEntryType] = Field::str(record_.entry_type);
  fields_[ledger::kTrnAccountNo] = Field::str(record_.account_number);
  fields_[ledger::kTrnAmount] = Field::num(record_.amount);
  fields_[ledger::kTrnDescription] = Field::str(record_.description);
  fields_[ledger::kTrnCenter] = Field::str(record_.center);
  fields_[ledger::kTrnCompanyNo] = Field::str(record_.company_number);
  fields_[ledger::kTrnDrCrCode] = Field::str(record_.dr_cr);
  fields_[ledger::kTrnPostingCode] = Field::str(record_.posting_code);
  fields_[ledger::kTrnDate] = Field::str(record_.date);
  fields_[ledger::kTrnEntryDate] = Field::str(record_.entry_date);
}

bool TransactionReader::read_header() {
  const StepMarker step(run_, stops::kStepReadHeader);
  record_number_ = 1;
  const std::array<Field, ledger::kTransactionHeaderFields.size()> header =
      ledger::skipped_fields(ledger::kTransactionHeaderFields);
  return run_.files.read_or_end(kTransactionFileNumber, 1, header.data(), header.size());
}

RecordKind TransactionReader::next_record() {
  ++record_number_;
  if (reading_note_) show_reading_note();
  const StepMarker step(run_, stops::kStepReadRecord);
  // The end of the file is a state of the listing, not a run-time error.
  if (!run_.files.read_or_end(kTransactionFileNumber, record_number_, fields_.data(),
                              fields_.size())) {
    return RecordKind::kEndOfFile;
  }
  return classify(record_);
}

// The note is redrawn for every record. When the screen still holds nothing but the previous
// note, only the note's row is blanked: the operator sees the same screen as after clearing it
// whole, at a small part of the cost. When that previous note's number had as many digits,
// only the number is drawn again: its words and fill stand where they were.
void TransactionReader::show_reading_note() {
  const StepMarker step(run_, kStepReadingNote);
  const VirtualScreen& screen = run_.screen;
  const std::string number = std::to_string(record_number_);
  const int length = static_cast<int>(number.size());
  if (screen.version() == note_screen_version_ &&
      std::to_string(record_number_ - 1).size() == number.size()) {
    run_.out.select_console();
    draw_field(run_, kNoteRow, kNoteNumberColumn, std::max(kNoteNumberWidth, length), number);
    run_.out.select_printer();
    note_screen_version_ = screen.version();
    return;
  }
  if (screen.version() == note_screen_version_) {
    run_.console.locate(kNoteRow - 1, 0);
    run_.console.clear_to_end_of_line();
    run_.console.cursor_home();
  } else {
    run_.console.clear_screen();
  }
  run_.out.select_console();
  print_at(run_.console, kNoteRow, kNoteTextColumn, kReadRecordNote, kAttrRed);
  // The note's field holds four digits; a longer record number is shown whole, without fill,
  // and the words after it move right so that they never cover its last digits.
  draw_field(run_, kNoteRow, kNoteNumberColumn, std::max(kNoteNumberWidth, length), number);
  const int words_column = std::max(kNoteWordsColumn, kNoteNumberColumn + length + 1);
  print_at(run_.console, kNoteRow, words_column, kIntoMemoryNote, kAttrRed);
  run_.out.select_printer();
  note_screen_version_ = screen.version();
}

}  // namespace tv::transprt
