#ifndef TALLYVANE_HOST_ONE_FILE_OUTPUTS_H_
#define TALLYVANE_HOST_ONE_FILE_OUTPUTS_H_

// Two outputs of one run that would be one file: an export that replaces the printer file
// replaces every earlier report in it, one that replaces the PDF loses the PDF, and the screen
// snapshots would stand in a file that the export replaces at the end.

#include <vector>

#include "host/books_guard.h"

namespace tv {

// Throws HostError, naming both, when `target` (an output that replaces its file whole: the
// export) would write a file that one of `others` writes:
// - the same name, once the symbolic links on the way are followed and the folders resolved
//   ("./PRINTER.PRN", "sub/../PRINTER.PRN", a link to it, a link not yet leading anywhere);
// - the same existing file, by device and inode (a hard link, a link to it, standard output
//   appended to it).
// Outputs that write no file of their own (no path, no descriptor) are passed over. Called
// before the first question, so that nothing has been written yet.
void refuse_one_file_outputs(const OutputTarget& target, const std::vector<OutputTarget>& others);

}  // namespace tv

#endif  // TALLYVANE_HOST_ONE_FILE_OUTPUTS_H_
