#ifndef TALLYVANE_FRAMEWORK_MENU_H_
#define TALLYVANE_FRAMEWORK_MENU_H_

#include <initializer_list>
#include <string_view>

#include "framework/run_state.h"

namespace tv {

// One line of a function menu drawn in red at its 1-based row and column.
struct MenuLine {
  int row;
  int col;
  std::string_view text;
};

// The function menu of spread12 and transprt: the screen cleared, the menu's title in reverse
// and its release, the accounting option the Control file establishes (double entry for "D"),
// the program's own `lines`, then the exit choice on `exit_row`, the rule two rows below and
// the menu prompt two rows below that. The answer is the caller's to read.
void draw_function_menu(Run& run, std::initializer_list<MenuLine> lines, int exit_row);

// The printer-ready pause before a hard copy: the printout begins with an empty line, then the
// question `prompt` waits on the screen (the console current) for Enter.
void wait_for_printer(Run& run, std::string_view prompt);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_MENU_H_
