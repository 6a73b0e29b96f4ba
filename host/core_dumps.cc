#include "host/core_dumps.h"

#include <sys/prctl.h>

namespace tv {

bool forbid_core_dumps() {
  // Not dumpable: the kernel writes no core file of the process and hands none to a core
  // handler, and other processes of the user may not attach to it or read its memory. A printer
  // command the run starts is a new program and dumpable again: it holds no password.
  return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

}  // namespace tv
