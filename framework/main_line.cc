/*
 * Runs start-up first; when it reports a job end, that status is returned and the function menu
 * never runs.
 */
#include "framework/main_line.h"

#include "framework/startup.h"

namespace tv {

int main_line(Run& run, FunctionMenu function_menu) {
  if (const JobEnd end = start_up(run)) return *end;
  return function_menu(run);
}

}  // namespace tv
