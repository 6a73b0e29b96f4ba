#ifndef TALLYVANE_DOCUMENTS_PRINTER_CODES_H_
#define TALLYVANE_DOCUMENTS_PRINTER_CODES_H_

// The bytes the continuous-forms printer obeys rather than prints: its control codes, and the
// ESC commands with the parameter bytes each takes before its data.

namespace tv::printer_codes {

inline constexpr unsigned char kNul = 0;
inline constexpr unsigned char kTab = 9;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kFormFeed = 12;
inline constexpr unsigned char kReturn = 13;
inline constexpr unsigned char kShiftIn = 15;  // condensed type on
inline constexpr unsigned char kDc2 = 18;      // condensed type off
inline constexpr unsigned char kEscape = 27;
inline constexpr unsigned char kSpace = 32;
inline constexpr unsigned char kDel = 127;

// How many parameter bytes follow ESC `command` before its data, or -1 for a command the
// printer does not know (skipped as the two bytes ESC and the command).
int parameter_count(unsigned char command);

}  // namespace tv::printer_codes

#endif  // TALLYVANE_DOCUMENTS_PRINTER_CODES_H_
