#include "checker/check_shift.h"

#include <string>
#include <utility>

#include "records/record_format.h"

namespace tv::books {

ShiftedRecords::ShiftedRecords(RecordFiles& files, int n, std::string_view readers,
                               StopWords stop_words)
    : files_(files),
      n_(n),
      length_(files.record_length(n)),
      capacity_(files.record_capacity(n)),
      readers_(readers),
      stop_words_(std::move(stop_words)) {}

bool ShiftedRecords::in_place(int64_t r, const RecordReader& reader, ReadOutcome outcome) {
  // A sound record: its last field ends at the carriage return just before the record's end.
  const RecordFiles::ReadEnd& end = reader.end();
  if (outcome == ReadOutcome::kRead && end.stop == grammar::kCarriageReturn &&
      end.at == length_ - 2) {
    return true;
  }
  return files_.line_end_at_record_end(n_, r);
}

bool ShiftedRecords::moved(int64_t r, const RecordReader& reader, ReadOutcome outcome,
                           CheckReport& report) {
  if (!open_) {
    // A record the file ends in, or the last, moves nothing after it.
    if (outcome == ReadOutcome::kEndOfFile || r >= capacity_ || in_place(r, reader, outcome)) {
      return false;
    }
    open_ = true;
    cause_ = r;
    cause_outcome_ = outcome;
    cause_end_ = reader.end();
    first_ = last_ = stop_ = 0;
    return false;
  }
  const bool read_in_place = in_place(r, reader, outcome);
  if (first_ == 0 && outcome == ReadOutcome::kRead && read_in_place) {
    // The record after it stands in its place: only the record itself lost its line end.
    close(report, false);
    return false;
  }
  if (first_ == 0) first_ = r;
  last_ = r;
  if (outcome != ReadOutcome::kRead && stop_ == 0) {
    stop_ = r;
    stop_outcome_ = outcome;
  }
  // Past a record that ends at its place's end, the records stand in their places again.
  if (read_in_place || outcome == ReadOutcome::kEndOfFile) close(report, r >= capacity_);
  return true;
}

void ShiftedRecords::finish(CheckReport& report) {
  if (open_) close(report, true);
}

std::string ShiftedRecords::cause_words() const {
  const std::string length = std::to_string(length_);
  if (cause_outcome_ == ReadOutcome::kShortRecord) {
    return std::string(read_damage(cause_outcome_)) + ", and no line end at its " + length +
           "th byte";
  }
  if (cause_end_.stop == grammar::kCarriageReturn) {
    const int64_t line_end = cause_end_.at + 2;  // its line end's last byte, from 1
    return line_end < length_
               ? "the record ends " + std::to_string(length_ - line_end) + " bytes short of its " +
                     length + " (its line end stands at byte " + std::to_string(line_end) + ")"
               : "the record runs " + std::to_string(line_end - length_) + " bytes past its " +
                     length + " (its line end stands at byte " + std::to_string(line_end) + ")";
  }
  return "no line end at the record's " + length + "th byte: its last field runs on into the " +
         "next record";
}

void ShiftedRecords::close(CheckReport& report, bool to_the_end) {
  open_ = false;
  std::string words = cause_words();
  if (first_ == 0 && !to_the_end) {
    // The next record stands in its place: the reports read this one's last field on into it.
    report.add(cause_, Severity::kWarning,
               words + ": the next record stands in its place, and " +
                   verb(readers_, "reads", "read") + " this one's last field on into it");
    return;
  }
  if (first_ == 0) {
    // Nothing after it is read: the reports stop at it.
    report.add(cause_, Severity::kError,
               words + ": every record after it is read out of place; at this record " +
                   stop_words_(cause_outcome_));
    return;
  }
  const int64_t moved = last_ - first_ + 1;
  words += to_the_end ? ": every record after it is read out of place"
                      : ": the " + std::to_string(moved) + (moved == 1 ? " record" : " records") +
                            " after it are read out of place";
  int64_t stops_at = 0;
  if (cause_outcome_ != ReadOutcome::kRead) {
    words += "; at this record " + stop_words_(cause_outcome_);
    stops_at = cause_;
  } else if (stop_ != 0) {
    words += "; at record " + std::to_string(stop_) + " " + stop_words_(stop_outcome_);
    stops_at = stop_;
  }
  report.add(cause_, Severity::kError, std::move(words));
  const std::string range = moved == 1
                                ? "record " + std::to_string(first_)
                                : "records " + std::to_string(first_) + " to " +
                                      std::to_string(last_) + " (" + std::to_string(moved) + ")";
  report.add(
      first_, Severity::kNote,
      range + " read out of place after record " + std::to_string(cause_) + ": " +
          (stops_at != 0 && stops_at <= first_
               ? verb(readers_, "reads", "read") + " none of them, stopped at record " +
                     std::to_string(stops_at)
               : verb(readers_, "reads", "read") + " each from the bytes of other records, " +
                     (stops_at != 0
                          ? "up to record " + std::to_string(stops_at) + ", where the reading ends"
                          : std::string("figures and names alike"))));
}

}  // namespace tv::books
