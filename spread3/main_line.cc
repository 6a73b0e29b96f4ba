/*
 * Runs the shared start-up and, unless it ends the job, goes on to the function menu.
 */
#include "spread3/main_line.h"

#include "framework/startup.h"
#include "spread3/menu.h"

namespace tv::spread3 {

int main_line(Run& run) {
  if (const JobEnd end = start_up(run)) return *end;
  return run_function_menu(run);
}

}  // namespace tv::spread3
