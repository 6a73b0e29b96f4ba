// transprt: the program's entry. The error trap is installed by run_program before the first step.
#include "runner/program.h"
#include "transprt/menu.h"
#include "transprt/profile.h"

int main(int argc, char** argv) {
  return tv::run_program(tv::transprt::profile(), argc, argv, tv::transprt::main_line);
}
