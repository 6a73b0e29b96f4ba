#ifndef TALLYVANE_FRAMEWORK_STARTUP_H_
#define TALLYVANE_FRAMEWORK_STARTUP_H_

#include <array>
#include <string_view>

#include "framework/error_trap.h"
#include "framework/run_state.h"

namespace tv {

// The steps the trap reports when the parameter record or the Control record cannot be read
// (the books tool's check names them too).
inline constexpr int kStepReadParameters = 111;
inline constexpr int kStepReadControl = 240;

// The highest-drive question as spread12 and transprt word it.
inline constexpr std::string_view kHighestDrivePrompt =
    "Enter the highest disk drive in your system, A thru H ";

// Every program's start-up, the six steps below in their order: goes on with the books' Control
// file open and the session date set, or ends the job (the parameter record or the Control
// file not found, the password gate refused).
[[nodiscard]] JobEnd start_up(Run& run);

// The steps of the start-up, in the order start_up() calls them.

// Clears the screen, finds the parameter record through the opener and reads its six fields;
// abnormal end when not found.
[[nodiscard]] JobEnd read_parameter_record(Run& run);
// The 63-column title box.
void show_title_box(Run& run);
// With the gate off: the "Press `return' to continue " pause; otherwise the password gate.
[[nodiscard]] JobEnd pass_gate_or_pause(Run& run);
// Clears the screen and shows the program's description screen, with its pause per program.
void show_description(Run& run);
// Highest drive, system ID, system year, the Control file (kept open), fill line; the end of
// job (status 1) when the Control file is not found.
[[nodiscard]] JobEnd ask_setup(Run& run);
// The session date fields; sets run_month, run_day, system_year and run_date.
void ask_session_date(Run& run);

// True when the Control record's line style, rounded, is one of the styles 1 to 5 (. - _ * =)
// the input fields are drawn with; any other draws them with the first style's dots.
bool line_style_in_range(const Number& line_style);

// A printer control code of the Control record (its text) as the one byte the start-up sends
// it as: the text's number rounded, below 0 sent as 0 and above 255 as 255.
int printer_code(std::string_view text);
// True when the code's rounded number lies within 0 to 255, so that it is sent as written.
bool printer_code_in_range(std::string_view text);

// The calendar month (1 to 12) the fiscal year begins with: the Control file's first month,
// rounded, one outside 1 to 12 wrapped round the calendar.
int first_calendar_month(const Number& first_month);

// Month names in fiscal order starting at `first_month` (1 to 12): entry 0 is period 1.
std::array<std::string_view, 12> fiscal_month_names(const Number& first_month);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_STARTUP_H_
