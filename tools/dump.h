#ifndef TALLYVANE_TOOLS_DUMP_H_
#define TALLYVANE_TOOLS_DUMP_H_

// A readable account of a record file, to check the condition of the books: each record's
// fields one per line, and every fault that would stop or mislead the programs' readers.

#include <cstdint>
#include <string>
#include <string_view>

namespace tv::books {

// The text of dump(): a summary line, then for each record a line "Record N, offsets A-B:"
// (B is the record's last byte in the file),
// its fields one per line ("  field K: TEXT", the field's bytes as they stand, quotes
// included; text that readers skip after a closing quote follows as "  skipped: TEXT"), and a
// line starting with "  ! " for every fault found:
// - the file ends inside the record ("ends early");
// - the record's CR LF is missing or not at its last two bytes (short or long records, or a
//   wrong record length); bytes after an early CR LF are shown as "  after CR LF: ...";
// - a Ctrl-Z anywhere (readers take it as the end of the file);
// - NUL bytes, line feeds and other binary bytes outside a quoted string (inside one they are
//   read as they stand: scrambled passwords hold such bytes);
// - text after a closing quote (readers skip it), an unclosed quote.
// A last partial record made of a lone Ctrl-Z is the DOS end-of-file mark and is shown as such.
// Bytes that are not printable are shown escaped: \r \n ^Z \0 \\ and \xNN; a field or a rest
// longer than 200 bytes is shown cut, with the count of bytes left out.
//
// `record_length` must be 1 or more (a smaller one is taken as 1). Never fails on any bytes.
std::string dump(std::string_view bytes, int record_length);

// The summary line (with its newline) for a file of `size` bytes.
std::string dump_summary(int64_t size, int record_length);

// The part of dump() for one record: `record` holds its bytes (fewer than `record_length`
// when the file ends inside it), `number` is its 1-based number and `offset` its first byte
// in the file.
std::string dump_record(std::string_view record, int64_t number, int64_t offset, int record_length);

}  // namespace tv::books

#endif  // TALLYVANE_TOOLS_DUMP_H_
