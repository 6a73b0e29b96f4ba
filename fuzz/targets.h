#ifndef TALLYVANE_FUZZ_TARGETS_H_
#define TALLYVANE_FUZZ_TARGETS_H_

// The bodies of the fuzz targets, shared by the fuzzers (built with clang's libFuzzer, see
// fuzz/CMakeLists.txt) and by the test that replays the kept inputs under fuzz/corpus/.
//
// Each entry takes one input of any bytes and length and runs it to the end. It returns
// normally when the code under test behaved as the books' rules allow (including every
// run-time error and host failure that the input calls for) and throws BrokenInvariant when it
// did not. Crashes, leaks, undefined behaviour and hangs are left to the sanitizers and the
// fuzzer's timeout.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tv::fuzz {

// What the code did that it must never do, with the input's story in the message.
class BrokenInvariant : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Record files. Byte 0 chooses the record length (29, 87, 95, 100, 576, or sequential reading)
// and byte 1 the reading order and whether the reads report the end as a value; the rest is the
// file. Every record is read with the field lists the programs use for that file; each record read
// is written back with the same values and must read back equal.
void read_records(std::string_view data);

// Numbers: the plain number conversion and the integer field conversion of each line, their
// plain and field texts (the field text must read back to the same number), rounding and
// sums of two lines.
void convert_numbers(std::string_view data);

// Edit masks. Byte 0 chooses one of the reports' masks or, for other values, the first line
// as the mask; each further line is an item (a line starting with "#" a number, others a
// string).
void format_masks(std::string_view data);

// Answers: byte 0 chooses the count of fields an ask() wants and the shape of an input
// field; up to the first NUL the rest is an allowed-answers list, after it the keys typed.
// Checks what ask() and input_field() return against their rules and list_accepts() against a
// plain search where the answer holds no pattern characters.
void split_answers(std::string_view data);

// Whole runs in script mode, in process. The input is split at kSectionMark into the keys
// typed and the books: SOFFSET, TLYPASS, GCTL86AB, GLMS86AB, JAN86AB1 (a section left out or
// empty is a missing file). Checks the exit status, that a host failure says why, and that no data
// file changed except one record of the password file.
void run_spread12(std::string_view data);
void run_spread3(std::string_view data);
void run_transprt(std::string_view data);

// Between the sections of a whole-run input.
inline constexpr std::string_view kSectionMark = "\n@@@@\n";
// The books' file names in section order after the keys.
std::vector<std::string> run_file_names();

}  // namespace tv::fuzz

#endif  // TALLYVANE_FUZZ_TARGETS_H_
