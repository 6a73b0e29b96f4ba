#ifndef TALLYVANE_CHECKER_CHECK_RECORDS_H_
#define TALLYVANE_CHECKER_CHECK_RECORDS_H_

// The check's reading of a books file: every record through the reports' own reader
// (RecordFiles) by the books' field tables, every field kept (a number's text too, converted
// by the reports' own conversion), so that a record the reports would stop on stops the check
// the same way, and a number the reports would read as another figure is found.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "checker/check_report.h"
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

  size_t size() const { return kinds_.size(); }
  bool is_number(size_t i) const { return kinds_[i] != Field::Kind::kString; }
  // Field i's text: a string's value, or a number's text as the conversion saw it.
  const std::string& text(size_t i) const { return texts_[i]; }
  // Field i as the reports hold it (numbers only).
  const Number& number(size_t i) const { return readings_[i].value; }
  // How the last read ended (see RecordFiles::last_read_end).
  const RecordFiles::ReadEnd& end() const { return end_; }
  // True when the record read holds more fields than were read: its last field read ended at
  // a comma (a comma in an amount, "1,234.56", or in an unquoted text).
  bool holds_more_fields() const { return end_.stop == ','; }
  // What the reports make of numeric field i, when it is not the figure its text shows (see
  // misread_words).
  std::optional<std::string> misread(size_t i) const;

 private:
  std::vector<Field::Kind> kinds_;
  std::vector<std::string> texts_;
  std::vector<NumberReading> readings_;
  std::vector<Field> fields_;
  RecordFiles::ReadEnd end_;
};

// Why a numeric field's `text` does not read as the figure it shows, by the reading the
// reports' conversion made of it: text that is not a number, or after one ("6I5.99" reads as
// 6), more significant digits than a number keeps (rounded to 14), a magnitude it cannot hold
// (read as the largest number, or as 0), or a text as long as the part of it the reports read.
// Nothing for a sound number, leading zeros, spaces or a plus sign, or an empty field (which
// reads as 0, and shows no other figure).
std::optional<std::string> misread_words(std::string_view text, const NumberReading& reading);
// Where a record that holds more fields than were read (see RecordReader::holds_more_fields)
// has a comma inside an amount, "1,234.56": the first numeric field i from `first` up to `end`
// that holds digits only and is followed by a numeric field holding three digits and perhaps a
// point and decimals. Nothing when no field looks so (a comma in an unquoted text).
std::optional<size_t> comma_in_amount(const RecordReader& r, size_t first, size_t end);
// Words for a record that holds more fields than the reports read.
inline constexpr std::string_view kMoreFields =
    "the record holds more fields than the reports read: a comma in an amount or in an unquoted "
    "text moves every field after it one place on";

// Each numeric field of the record `r` read whose text the reports read as another figure, as a
// warning at `record`: "field 3: "1x" is not a figure: the reports read 1". For the records
// whose numbers are counts, codes and settings rather than amounts; from field `first` (from 0)
// on.
void warn_misread_numbers(const RecordReader& r, int64_t record, CheckReport& report,
                          size_t first = 0);

// True when record `r` of open file `n` is the DOS end-of-file mark after the last record: a
// last record that holds a lone Ctrl-Z. It is no record, and no report reads it.
bool is_end_of_file_mark(RecordFiles& files, int n, int64_t r);

// `text` for a message: quoted, bytes that are not printable escaped (\n, ^Z, \xNN), cut
// after the 40 bytes a message quotes, with the count of its characters.
std::string shown_text(std::string_view text);

// The damage a read ends on: "a line feed among the fields (a short record)" or "the file
// ends, or a Ctrl-Z stands, before its last field".
std::string_view read_damage(ReadOutcome outcome);
// "transprt reads" or "spread12 and spread3 read": the programs and the verb that agrees.
std::string verb(std::string_view programs, std::string_view singular, std::string_view plural);
// What stops where: "spread12 and spread3 stop at the error trap, step 1110, with error RE".
std::string trap_stop(ReadOutcome outcome, std::string_view programs, int step);
// The two: "a line feed among the fields (a short record): spread12 and spread3 stop ...".
std::string trap_words(ReadOutcome outcome, std::string_view programs, int step);

}  // namespace tv::books

#endif  // TALLYVANE_CHECKER_CHECK_RECORDS_H_
