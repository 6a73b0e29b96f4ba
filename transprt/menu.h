#ifndef TALLYVANE_TRANSPRT_MENU_H_
#define TALLYVANE_TRANSPRT_MENU_H_

#include "framework/main_line.h"
#include "framework/run_state.h"

namespace tv::transprt {

// The program's own part after the session date: its function menu, its questions, its report
// and its end of job. Returns the job's exit status.
int run_function_menu(Run& run);

// The program's main line: the start-up every program shares, then its function menu.
inline constexpr int (*main_line)(Run& run) = &main_line_of<run_function_menu>;

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_MENU_H_
