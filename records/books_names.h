#ifndef TALLYVANE_RECORDS_BOOKS_NAMES_H_
#define TALLYVANE_RECORDS_BOOKS_NAMES_H_

// Which file names are the books': the test the guard of the printer and the screen snapshots is
// handed, so that no report is ever written into a data file. It reads the names from the books'
// format and stands beside it.

#include <string_view>

namespace tv {

// True when `bare_name` is a name the programs build for a data file of the books, without
// regard to case: SOFFSET, TLYPASS, GCTL or GLMS + two-digit year + two-character system ID,
// or a month's transaction file (JAN to DEC + two-digit year + two-character system ID + the
// file number 1 to 9 as transprt writes it, "2.5" for a number typed with a fraction). The
// printer and the screen snapshots never write into a file of such a name; any other name
// (dec2024.pdf, GLMS86AB.bak) is free.
bool is_books_file_name(std::string_view bare_name);

}  // namespace tv

#endif  // TALLYVANE_RECORDS_BOOKS_NAMES_H_
