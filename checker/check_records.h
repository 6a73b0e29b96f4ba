#ifndef TALLYVANE_CHECKER_CHECK_RECORDS_H_
#define TALLYVANE_CHECKER_CHECK_RECORDS_H_

// The check's reading of a books file: every record through the reports' own reader
// (RecordFiles) by the books' field tables, every field kept (a number with its text too), so
// that a record the reports would stop on stops the check the same way, and a number the
// reports would misread is found.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "records/record_file.h"

namespace tv::books {

// The programs a finding names: every program, or the two spreadsheets.
inline constexpr std::string_view kAllPrograms = "spread12, spread3 and transprt";
inline constexpr std::string_view kSpreadsheets = "spread12 and spread3";

// The run-time error of a sum or a value past the largest number a number holds.
inline constexpr std::string_view kOverflow = "OF";

// How a record read ended, as the reports' reader ends it.
enum class ReadOutcome {
  kRead,         // every field read
  kShortRecord,  // a line feed among the fields: the run-time error "RE"
  kEndOfFile,    // a Ctrl-Z or the file's end before the last field ended: "EF"
};

// Reads records of one kind: the fields `kinds` (a books field table, or its first part) of
// record r of open file n. The values stay until the next read.
class RecordReader {
 public:
  RecordReader(const Field::Kind* kinds, size_t count);
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  ReadOutcome read(RecordFiles& files, int n, int64_t r);

  // Field i's text: a string's value, or a number's text as the conversion saw it.
  const std::string& text(size_t i) const { return texts_[i]; }
  // Field i as the reports hold it (numbers only).
  const Number& number(size_t i) const { return numbers_[i]; }
  // The first numeric field whose text the reports misread, as a finding's words ("field 3
  // holds text ..., read as 0"); nothing when every number reads as written.
  std::optional<std::string> misread_number() const;

 private:
  std::vector<Field::Kind> kinds_;
  std::vector<std::string> texts_;
  std::vector<Number> numbers_;
  std::vector<Field> fields_;
};

// What the conversion of a numeric field's text gets wrong: text that is not a number (read
// as its leading number, 0 if none), more significant digits than a number keeps (rounded to
// 14), or a magnitude it cannot hold (read as the largest number). Nothing for a sound
// number, spaces after it, or an empty field.
std::optional<std::string> number_text_problem(std::string_view text, const Number& value);

// True when record `r` of open file `n` is the DOS end-of-file mark after the last record: a
// last record that holds a lone Ctrl-Z. It is no record, and no report reads it.
bool is_end_of_file_mark(RecordFiles& files, int n, int64_t r);

// `text` for a message: quoted, bytes that are not printable escaped (\n, ^Z, \xNN), cut
// after the 40 bytes a message quotes, with the count of its characters.
std::string shown_text(std::string_view text);

// "the end of the file (EF)" or "a short record (RE)" with what stops where: "spread12 and
// spread3 stop at the error trap, step 1110, with error RE".
std::string trap_words(ReadOutcome outcome, std::string_view programs, int step);

}  // namespace tv::books

#endif  // TALLYVANE_CHECKER_CHECK_RECORDS_H_
