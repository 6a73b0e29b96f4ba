#ifndef TALLYVANE_TRANSPRT_TRANSACTION_FILE_H_
#define TALLYVANE_TRANSPRT_TRANSACTION_FILE_H_

#include <array>
#include <cstdint>
#include <string>

#include "base/number.h"
#include "framework/run_state.h"
#include "ledger/listing_totals.h"
#include "ledger/transaction_record.h"
#include "records/books_format.h"
#include "records/record_file.h"

namespace tv::transprt {

using ledger::kTransactionFileNumber;
using ledger::kTransactionRecordLength;

// The fields of one transaction record that the listing uses (ledger/transaction_record.h,
// where the listing's writer takes them).
using ledger::TransactionRecord;

// What a record is to the listing (ledger/listing_totals.h, where the books checker reads its
// records by the same rule).
using RecordKind = ledger::ListingRecord;

// The kind of a record that was read whole: end record first, then skipped, else transaction.
RecordKind classify(const TransactionRecord& record);

// Reads the transaction file open under kTransactionFileNumber one record at a time, in
// record-number order; only the record just read is held, so memory does not grow with the
// file. The end of the file is reported as kEndOfFile / false rather than as a run-time error;
// a record with too few fields still
// raises "RE" and any other file fault its own code.
class TransactionReader {
 public:
  // `reading_note`: show the "Read record" note on the screen before every read (the listing
  // goes to the printer, so the operator sees the progress). `run` must outlive the reader.
  TransactionReader(Run& run, bool reading_note);
  TransactionReader(const TransactionReader&) = delete;
  TransactionReader& operator=(const TransactionReader&) = delete;

  // Reads record 1, the header: four text fields and two numbers, none of them used. False
  // when the file ends before a whole header record.
  bool read_header();

  // Advances to the next record number (the first call reads record 2), shows the reading
  // note when asked for, reads the record's eleven fields and says which kind it is. After
  // kEndOfFile the record's fields are not meaningful.
  RecordKind next_record();

  int64_t record_number() const { return record_number_; }
  const TransactionRecord& record() const { return record_; }

 private:
  void show_reading_note();

  Run& run_;
  const bool reading_note_;
  int64_t record_number_ = 1;
  // The screen's version right after the last reading note was drawn.
  uint64_t note_screen_version_ = ~uint64_t{0};
  TransactionRecord record_;
  std::array<Field, ledger::kTransactionFields.size()> fields_;
};

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_TRANSACTION_FILE_H_
