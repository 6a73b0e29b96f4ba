#ifndef TALLYVANE_FRAMEWORK_STARTUP_H_
#define TALLYVANE_FRAMEWORK_STARTUP_H_

#include <array>
#include <string_view>

#include "framework/run_state.h"

namespace tv {

// The highest-drive question as spread12 and transprt word it.
inline constexpr std::string_view kHighestDrivePrompt =
    "Enter the highest disk drive in your system, A thru H ";

// The steps of every program's start-up, in the order its main line calls them.

// Clears the screen, finds "SOFFSET" through the opener and reads its six fields; abnormal end when
// not found.
void read_parameter_record(Run& run);
// The 63-column title box.
void show_title_box(Run& run);
// With the gate off: the "Press `return' to continue " pause; otherwise the password gate.
void pass_gate_or_pause(Run& run);
// Clears the screen and shows the program's description screen, with its pause per program.
void show_description(Run& run);
// Highest drive, system ID, system year, the Control file (kept open as number 1), fill line.
void ask_setup(Run& run);
// The session date fields; sets run_month, run_day, system_year and run_date.
void ask_session_date(Run& run);

// Month names in fiscal order starting at `first_month` (1 to 12): entry 0 is period 1.
std::array<std::string_view, 12> fiscal_month_names(const Number& first_month);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_STARTUP_H_
