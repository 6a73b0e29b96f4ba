/*
 * Runs the shared start-up, then the function menu unless start-up ended the job.
 */
#include "transprt/main_line.h"

#include "framework/startup.h"
#include "transprt/menu.h"

namespace tv::transprt {

int main_line(Run& run) {
  if (const JobEnd end = start_up(run)) return *end;
  return run_function_menu(run);
}

}  // namespace tv::transprt
