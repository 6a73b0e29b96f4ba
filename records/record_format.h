#ifndef TALLYVANE_RECORDS_RECORD_FORMAT_H_
#define TALLYVANE_RECORDS_RECORD_FORMAT_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "base/text.h"

namespace tv {

// The grammar of the system's record files: plain text, fields separated by commas, a string
// field in double quotes (there is no escape for a quote inside it), a record ended by CR LF and
// padded with spaces before it to the record length. A line feed among the fields ends a record
// wherever it stands, inside quotes too; a Ctrl-Z is the end of the file. Everything that reads
// or writes the books' bytes (the field scanner, the record writer, the password scramble, the
// books tool's dump) names these bytes from here.
namespace grammar {
inline constexpr char kQuote = '"';
inline constexpr char kComma = ',';
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr char kEndOfFileMark = kCtrlZ;
// The bytes a string field cannot carry: a line feed ends the record, a Ctrl-Z the file and a
// quote the string.
inline constexpr char kUnstorableInString[] = {kLineFeed, kEndOfFileMark, kQuote};
inline constexpr std::string_view kUnstorableInStringBytes(kUnstorableInString,
                                                           sizeof kUnstorableInString);
}  // namespace grammar

// One value of a record write: a string (written quoted) or a number (plain field text).
class Value {
 public:
  Value(std::string_view s) : is_string_(true), s_(s) {}  // NOLINT: implicit by design
  Value(const char* s) : is_string_(true), s_(s) {}       // NOLINT
  Value(const Number& n) : is_string_(false), n_(n) {}    // NOLINT
  bool is_string() const { return is_string_; }
  std::string_view string_value() const { return s_; }
  const Number& number_value() const { return n_; }

 private:
  bool is_string_;
  std::string_view s_;
  Number n_;
};

// The byte layout of a record written with `values` and length `record_length`: strings quoted,
// numbers as field text, commas between, spaces and CR LF up to the record length. Raises "ER"
// when it does not fit, or when a string holds a byte it cannot carry. Shared by the record
// files' write and the books tool that writes test and demo books.
std::string format_record(std::initializer_list<Value> values, int record_length);
std::string format_record(const std::vector<Value>& values, int record_length);

}  // namespace tv

#endif  // TALLYVANE_RECORDS_RECORD_FORMAT_H_
