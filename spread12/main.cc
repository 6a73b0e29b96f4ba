// spread12: the program's entry. The error trap is installed by run_program before the first step.
#include "runner/program.h"
#include "spread12/menu.h"
#include "spread12/profile.h"

int main(int argc, char** argv) {
  return tv::run_program(tv::spread12::profile(), argc, argv, tv::spread12::main_line);
}
