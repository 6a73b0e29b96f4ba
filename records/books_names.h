#ifndef TALLYVANE_RECORDS_BOOKS_NAMES_H_
#define TALLYVANE_RECORDS_BOOKS_NAMES_H_

// Which file names are the books': the test the guard of the printer and the screen snapshots is
// handed, so that no report is ever written into a data file. It reads the names from the books'
// format and stands beside it.

#include <optional>
#include <string_view>

namespace tv {

// The parts of a name the programs build for a data file of one year's books: its prefix (GCTL
// or GLMS, or a month's abbreviation JAN to DEC), the two-digit year, the two-character system
// ID (any two characters: the Control record's ID names the files) and, for a month's
// transaction file, the file number as transprt writes it: the number from 1 up to but not
// including 10 as plain number text, "3" or, typed with a fraction, "2.5". The parts are views
// of the name given; its letters are matched without regard to case.
struct YearFileName {
  std::string_view prefix;  // the books' format's own (capitals)
  std::string_view year_text;
  std::string_view system_id;
  std::string_view file_number;  // empty for the Control and Master files
};

// The parts of `bare_name`; nothing when it is no name of a year's data file.
std::optional<YearFileName> year_file_name(std::string_view bare_name);

// True when `bare_name` is a name the programs build for a data file of the books, without
// regard to case: SOFFSET, TLYPASS, or a year's data file (year_file_name). The printer and the
// screen snapshots never write into a file of such a name; any other name (dec2024.pdf,
// GLMS86AB.bak) is free.
bool is_books_file_name(std::string_view bare_name);

}  // namespace tv

#endif  // TALLYVANE_RECORDS_BOOKS_NAMES_H_
