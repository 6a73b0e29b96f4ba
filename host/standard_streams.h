#ifndef TALLYVANE_HOST_STANDARD_STREAMS_H_
#define TALLYVANE_HOST_STANDARD_STREAMS_H_

// The program's standard streams as the run starts: descriptors 0 to 2, whether they are a
// terminal, and the file the script-mode screen snapshots go to.

#include <optional>
#include <string>

#include "host/printer_target.h"

namespace tv {

// The descriptors of standard input and standard output.
inline constexpr int kStandardInputDescriptor = 0;
inline constexpr int kStandardOutputDescriptor = 1;

// A descriptor 0, 1 or 2 left closed by whoever started the program would be taken by the
// first file the run opens: the password file would be read as the keyboard, the printer file
// written as the screen. /dev/null stands in for each, so input that is not there has ended.
// Returns whether standard output was closed; nothing when even /dev/null cannot be opened.
std::optional<bool> open_missing_standard_descriptors();

// True when standard input and standard output are both a terminal: the run is an operator's
// at the screen, not a script's.
bool standard_streams_are_a_terminal();

// Opens the script-mode snapshot target `screen` ("none", "-" or a file): -1 for "none". Throws
// HostError when it cannot be opened or emptied, or when it is the same file as the printer
// target's (the snapshots would overwrite the earlier reports in it, or stand among the
// report's lines). A file is emptied only once it is known not to be the printer's.
int open_screen_target(const std::string& screen, const PrinterTarget& printer);

// Closes what open_screen_target() opened; standard output stays open.
void close_screen_target(int fd);

}  // namespace tv

#endif  // TALLYVANE_HOST_STANDARD_STREAMS_H_
