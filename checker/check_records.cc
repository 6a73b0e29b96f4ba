/*
 * Wraps the reports' own record reader so each field is read exactly as the reports read it, then
 * turns what went wrong into words for findings. A RecordReader owns a text and a reading for each
 * field, plus a Field list built over those texts. read fills the texts through RecordFiles, keeps
 * where the read stopped, and converts the numeric texts once. The free functions then inspect a
 * reader: misread_words and warn_misread_numbers compare a number's text with its conversion,
 * comma_in_amount looks for a split amount, and the rest build the quoted texts and trap sentences
 * that messages use.
 */
#include "checker/check_records.h"

#include <algorithm>
#include <string>

#include "base/error.h"
#include "base/text.h"
#include "checker/check_report.h"
#include "records/field_scanner.h"
#include "records/record_format.h"

namespace tv::books {

// read hands fields_ to the file reader and then reads texts_, so each Field must write into its
// element of texts_; texts_ is sized here and never resized afterwards.
RecordReader::RecordReader(const Field::Kind* kinds, size_t count)
    : kinds_(kinds, kinds + count), texts_(count), readings_(count) {
  fields_.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    fields_.push_back(is_number(i) ? Field::num_text(texts_[i]) : Field::str(texts_[i]));
  }
}

// A RunError RE becomes kShortRecord and any other error is rethrown. end_ is stored even after a
// failed read, but numbers are converted only after a full read, so readings_ still hold the
// previous record's values otherwise.
ReadOutcome RecordReader::read(RecordFiles& files, int n, int64_t r) {
  ReadOutcome outcome = ReadOutcome::kRead;
  try {
    if (!files.read_or_end(n, r, fields_.data(), fields_.size())) outcome = ReadOutcome::kEndOfFile;
  } catch (const RunError& e) {
    if (e.code() != "RE") throw;
    outcome = ReadOutcome::kShortRecord;
  }
  end_ = files.last_read_end(n);
  if (outcome != ReadOutcome::kRead) return outcome;
  // The reports' own conversion of each number's text, once.
  for (size_t i = 0; i < kinds_.size(); ++i) {
    if (is_number(i)) readings_[i] = Number::read(texts_[i]);
  }
  return outcome;
}

std::optional<std::string> RecordReader::misread(size_t i) const {
  return misread_words(texts_[i], readings_[i]);
}

std::optional<std::string> misread_words(std::string_view text, const NumberReading& reading) {
  const size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return std::nullopt;
  // whole means the text is shorter than the limit, has a digit, and was consumed up to its last
  // non-space; for "6I5.99" the conversion stops after "6", taken is not past last, so it is not
  // whole.
  const bool whole = last + 1 < kNumberTextLimit && reading.any_digit && reading.taken > last;
  if (whole && reading.fit == NumberFit::kExact) return std::nullopt;
  const std::string shown = shown_text(text.substr(0, last + 1));
  // The length test comes before the others, because a text at the limit may have been cut short.
  if (last + 1 >= kNumberTextLimit) {
    return shown + " is as long as the " + std::to_string(kNumberTextLimit) +
           " characters the reports read of a number, and may run on past them";
  }
  if (!whole) return shown + " is not a figure";
  switch (reading.fit) {
    case NumberFit::kExact:
    case NumberFit::kRounded:
      break;
    case NumberFit::kTooLarge:
      return shown + " is more than a number can hold";
    case NumberFit::kTooSmall:
      return shown + " is nearer 0 than a number can hold";
  }
  // Only kRounded gets here, since a whole exact reading already returned nothing.
  return shown + " has more digits than the " + std::to_string(Number::kDigits) + " a number keeps";
}

std::optional<size_t> comma_in_amount(const RecordReader& r, size_t first, size_t end) {
  const auto digits = [](std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // "1,234.56" splits into "1" and "234.56": the first field is all digits, and the next starts
  // with three digits followed by a point and digits, or by a space. The lower index of the first
  // such pair is returned.
  for (size_t i = first; i + 1 < end; ++i) {
    if (!r.is_number(i) || !r.is_number(i + 1) || !digits(r.text(i))) continue;
    const std::string_view next = r.text(i + 1);
    const std::string_view group = next.substr(0, next.find_first_of(". "));
    const std::string_view rest = next.substr(group.size());
    if (group.size() == 3 && digits(group) &&
        (rest.empty() || rest[0] == ' ' || digits(rest.substr(1, rest.find(' ') - 1)))) {
      return i;
    }
  }
  return std::nullopt;
}

void warn_misread_numbers(const RecordReader& r, int64_t record, CheckReport& report,
                          size_t first) {
  for (size_t i = first; i < r.size(); ++i) {
    if (!r.is_number(i)) continue;
    if (auto words = r.misread(i)) {
      report.add(record, Severity::kWarning,
                 "field " + std::to_string(i + 1) + ": " + *words + ": the reports read " +
                     r.number(i).field_text(),
                 Place::of_field(i));
    }
  }
}

// Only the last record slot can be the mark, and only when its raw bytes are exactly the one mark
// byte.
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

std::string_view read_damage(ReadOutcome outcome) {
  return outcome == ReadOutcome::kShortRecord
             ? "a line feed among the fields (a short record)"
             : "the file ends, or a Ctrl-Z stands, before its last field";
}

std::string verb(std::string_view programs, std::string_view singular, std::string_view plural) {
  // A space marks a list, so "transprt" takes the singular and "spread12 and spread3" the plural.
  const bool one = programs.find(' ') == std::string_view::npos;
  return std::string(programs) + " " + std::string(one ? singular : plural);
}

// The code follows the outcome: kShortRecord gives RE, and any other outcome gives EF.
std::string trap_stop(ReadOutcome outcome, std::string_view programs, int step) {
  return verb(programs, "stops", "stop") + " at the error trap, step " + std::to_string(step) +
         ", with error " + (outcome == ReadOutcome::kShortRecord ? "RE" : "EF");
}

std::string trap_words(ReadOutcome outcome, std::string_view programs, int step) {
  return std::string(read_damage(outcome)) + ": " + trap_stop(outcome, programs, step);
}

}  // namespace tv::books
