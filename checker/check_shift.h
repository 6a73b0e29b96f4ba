#ifndef TALLYVANE_CHECKER_CHECK_SHIFT_H_
#define TALLYVANE_CHECKER_CHECK_SHIFT_H_

// Records read out of their places. The reports read record r at (r - 1) x its length; when a
// record loses or gains bytes (a cut field, a stray CR LF, a line end stripped), every record
// after it is read from bytes of other records, and each of them looks damaged. The damage is
// told once: an error at the record where it starts, with what the reports do at the records it
// moves, and one note with how many they are.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "checker/check_records.h"
#include "checker/check_report.h"
#include "records/record_file.h"

namespace tv::books {

class ShiftedRecords {
 public:
  // What the reports do at a record of this file that they cannot read (RE, EF), in words:
  // "transprt stops at the error trap, step 4420, with error RE".
  using StopWords = std::function<std::string(ReadOutcome)>;

  // Open file `n` of records of `length` bytes; `readers` names the programs that read it.
  ShiftedRecords(RecordFiles& files, int n, std::string_view readers, StopWords stop_words);

  // After record r (read in order) was read with `outcome` by `reader`: true when r is read out
  // of its place (the caller examines it no further: what it holds follows from the damage
  // before it). False for a record read in its place, and for the record that starts a run.
  bool moved(int64_t r, const RecordReader& reader, ReadOutcome outcome, CheckReport& report);
  // True for the record that starts the run now open (its own read damage is told with it).
  bool starts_run(int64_t r) const { return open_ && r == cause_; }
  // True once some record was read out of place: the reports meet what follows from it.
  bool any() const { return first_ != 0; }
  // True when a run has at least one record and no record the reports stop on.
  bool open_at_the_end() const { return open_ && first_ != 0; }
  // Ends an open run where the reading of the file ends, with its findings.
  void finish(CheckReport& report);

 private:
  bool in_place(int64_t r, const RecordReader& reader, ReadOutcome outcome);
  void close(CheckReport& report, bool to_the_end);
  std::string cause_words() const;

  RecordFiles& files_;
  const int n_;
  const int64_t length_;
  const int64_t capacity_;
  const std::string readers_;
  const StopWords stop_words_;
  bool open_ = false;
  int64_t cause_ = 0;
  ReadOutcome cause_outcome_ = ReadOutcome::kRead;
  RecordFiles::ReadEnd cause_end_;
  int64_t first_ = 0;  // the records read out of place, first to last
  int64_t last_ = 0;
  int64_t stop_ = 0;  // the first of them the reports cannot read
  ReadOutcome stop_outcome_ = ReadOutcome::kRead;
};

}  // namespace tv::books

#endif  // TALLYVANE_CHECKER_CHECK_SHIFT_H_
