#ifndef TALLYVANE_BASE_CODE_PAGE_437_H_
#define TALLYVANE_BASE_CODE_PAGE_437_H_

#include <array>
#include <string>
#include <string_view>

namespace tv {

// The PC character set (code page 437) that books written on the old machines hold: accented
// letters in names and descriptions, box drawing, shades. The PDF printer draws it and the
// terminal shows it; the bytes themselves stay as they are in the books, on the printer and in
// the screen snapshots.

// The Unicode character the PC character set draws for `byte`. The control positions 0 to 31
// and DEL give a space: a printer never puts them on paper (it obeys or ignores them), so the
// screen shows them as the paper would.
char32_t cp437_to_unicode(unsigned char byte);

// Appends the character `c` (of the Basic Multilingual Plane, as every PC character is) to
// `utf8` in UTF-8.
void append_utf8(std::string& utf8, char32_t c);

// Appends `text`, in the PC character set, to `utf8` in UTF-8, for a file that keeps Unicode
// text (an exported workbook or CSV file): each byte as the PC character set draws it, except
// that a tab, a line feed and a carriage return stay what they are (a field's own line breaks).
void append_cp437_as_utf8(std::string& utf8, std::string_view text);

// The plain ASCII character nearest to what the PC character set draws for `byte`, for a
// terminal whose character set has nothing closer: a letter without its accent, box drawing
// as '-', '|' and '+', shades and blocks as '#'; '?' where nothing is near. Always printable.
char cp437_to_ascii(unsigned char byte);

// What a terminal shows for each byte of the screen: the PC character where `can_show` says the
// terminal's character set has it, else the nearest ASCII character. Made once for a terminal.
using Cp437Glyphs = std::array<char32_t, 256>;
Cp437Glyphs cp437_glyphs(bool (*can_show)(char32_t));

}  // namespace tv

#endif  // TALLYVANE_BASE_CODE_PAGE_437_H_
