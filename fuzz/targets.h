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

// Whole runs answered by an answers file instead of keys, the keyboard never read. Byte 0
// chooses the program (its low two bits: 0 or 3 spread12, 1 spread3, 2 transprt) and, by bit 2,
// whether the answers file is one others may read (where a password is refused); the rest is
// split at kSectionMark into the answers file's text and the books, as for run_spread12. Checks
// that the answers file's reader gives only answers with a name and a value, without control
// characters or the spaces around them, or refuses the file naming it and the line; then, when
// the program takes the answers, the run as the other whole runs are checked, and that it read
// no key and changed no password.
void run_answered(std::string_view data);

// The export's text path: tables of the books' texts (the PC character set, control bytes) and
// of amounts written through the report's export rows to a CSV file or a workbook. Byte 0: bit 0
// the format (set: a workbook), bits 1 and 2 the amounts' decimals, bits 3 to 5 how many rows a
// sheet holds (0: a sheet's full count, else 2 to 8, so that a table goes on in further sheets);
// byte 1: the count of columns (1 to 16, its low four bits); byte 2: which of the first eight
// columns hold amounts, a bit each; bytes 3, 4 and 5: the bytes that end a cell, end a row and
// begin a table. The rest is rows: a table's name (the first row, or a row that begins with the
// table byte), its headings, then its rows, an amount cell the number its text reads as. Checks
// that the export never fails and leaves nothing but its files; that each CSV file is RFC 4180
// with as many fields in each record as columns, every cell reading back (a text cell as the
// books' text in UTF-8, perhaps after an apostrophe; an amount as its exact text, which reads back
// as the same number); that the workbook is whole and has its sheets.
void export_cells(std::string_view data);

// Between the sections of a whole-run input.
inline constexpr std::string_view kSectionMark = "\n@@@@\n";
// The books' file names in section order after the keys.
std::vector<std::string> run_file_names();

}  // namespace tv::fuzz

#endif  // TALLYVANE_FUZZ_TARGETS_H_
