// spread3: the program's entry. The error trap is installed by run_program before the first step.
#include "runner/program.h"
#include "spread3/menu.h"
#include "spread3/profile.h"

int main(int argc, char** argv) {
  return tv::run_program(tv::spread3::profile(), argc, argv, tv::spread3::main_line);
}
