#include "checker/check_records.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "base/error.h"
#include "base/text.h"
#include "checker/check_report.h"
#include "records/record_format.h"

namespace tv::books {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The shape of a numeric field's text: where the conversion stops, and its digits.
struct NumberShape {
  size_t end = 0;              // the conversion stops here
  int significant_digits = 0;  // from the first non-zero digit to the last
  int leading_power = 0;       // the power of ten of the first non-zero digit
  bool has_digits = false;
};

NumberShape shape_of(std::string_view t) {
  NumberShape s;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::string digits;  // the mantissa's digits, the point left out
  int before_point = 0;
  bool after_point = false;
  for (; i < t.size() && (is_digit(t[i]) || (t[i] == '.' && !after_point)); ++i) {
    if (t[i] == '.') {
      after_point = true;
      continue;
    }
    digits += t[i];
    if (!after_point) ++before_point;
  }
  s.end = i;
  s.has_digits = !digits.empty();
  int exponent = 0;
  if (s.has_digits && i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    size_t j = i + 1;
    const bool negative = j < t.size() && t[j] == '-';
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    size_t k = j;
    while (k < t.size() && k < j + 2 && is_digit(t[k])) exponent = exponent * 10 + (t[k++] - '0');
    if (k > j) {
      s.end = k;
      if (negative) exponent = -exponent;
    } else {
      exponent = 0;
    }
  }
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return s;  // zero
  const size_t last = digits.find_last_not_of('0');
  s.significant_digits = static_cast<int>(last - first + 1);
  s.leading_power = before_point - static_cast<int>(first) - 1 + exponent;
  return s;
}

}  // namespace

RecordReader::RecordReader(const Field::Kind* kinds, size_t count)
    : kinds_(kinds, kinds + count), texts_(count), numbers_(count) {
  fields_.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    fields_.push_back(kinds_[i] == Field::Kind::kString
                          ? Field::str(texts_[i])
                          : Field::num_with_text(numbers_[i], texts_[i]));
  }
}

ReadOutcome RecordReader::read(RecordFiles& files, int n, int64_t r) {
  try {
    if (!files.read_or_end(n, r, fields_.data(), fields_.size())) return ReadOutcome::kEndOfFile;
  } catch (const RunError& e) {
    if (e.code() != "RE") throw;
    return ReadOutcome::kShortRecord;
  }
  return ReadOutcome::kRead;
}

std::optional<std::string> RecordReader::misread_number() const {
  for (size_t i = 0; i < kinds_.size(); ++i) {
    if (kinds_[i] == Field::Kind::kString) continue;
    if (auto problem = number_text_problem(texts_[i], numbers_[i])) {
      return "field " + std::to_string(i + 1) + " " + *problem;
    }
  }
  return std::nullopt;
}

std::optional<std::string> number_text_problem(std::string_view text, const Number& value) {
  const size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return std::nullopt;
  text = text.substr(0, last + 1);
  const NumberShape s = shape_of(text);
  const std::string read_as = value.field_text();
  if (s.end < text.size()) {
    return "holds text " + shown_text(text) + " where a number belongs: the reports read " +
           read_as;
  }
  if (s.significant_digits > 0 && s.leading_power >= Number::kLargestPower) {
    return "holds " + shown_text(text) +
           ", more than a number can hold: the reports read the largest number, " + read_as;
  }
  if (s.significant_digits > Number::kDigits) {
    return "holds " + shown_text(text) + ", more than the 14 digits a number keeps: the reports " +
           "read " + read_as;
  }
  return std::nullopt;
}

bool is_end_of_file_mark(RecordFiles& files, int n, int64_t r) {
  return r == files.record_capacity(n) &&
         files.raw_record(n, r) == std::string_view(&grammar::kEndOfFileMark, 1);
}

std::string shown_text(std::string_view text) {
  const size_t n = std::min(text.size(), kQuotedBytes);
  std::string out = "\"" + escaped(text.substr(0, n)) + "\"";
  if (text.size() > n) out += " (" + std::to_string(text.size()) + " characters)";
  return out;
}

std::string trap_words(ReadOutcome outcome, std::string_view programs, int step) {
  const bool short_record = outcome == ReadOutcome::kShortRecord;
  return std::string(short_record ? "a line feed among the fields (a short record)"
                                  : "the file ends, or a Ctrl-Z stands, before its last field") +
         ": " + std::string(programs) + " stop at the error trap, step " + std::to_string(step) +
         ", with error " + (short_record ? "RE" : "EF");
}

}  // namespace tv::books
