/*
 * Runs the program's fixed start-up steps in order, then hands control to its own function menu.
 */
#include "spread12/main_line.h"

#include "framework/startup.h"
#include "spread12/menu.h"

namespace tv::spread12 {

void main_line(Run& run) {
  read_parameter_record(run);
  show_title_box(run);
  pass_gate_or_pause(run);
  show_description(run);
  ask_setup(run);
  ask_session_date(run);
  run_function_menu(run);
}

}  // namespace tv::spread12
