#ifndef TALLYVANE_DOCUMENTS_ZIP_CHECK_H_
#define TALLYVANE_DOCUMENTS_ZIP_CHECK_H_

// A zip archive (the container of a workbook) checked whole before it takes a file's place: its
// end record where the file ends, its central directory complete and where the end record says,
// and each entry's local header and data inside the file, before the directory.

#include <optional>
#include <string>
#include <vector>

namespace tv {

// The names of the entries of the zip archive open for reading on `fd`, in the order of its
// central directory, when the archive is whole as above; nothing, and `*why` in a few words
// ("it has no end record where it ends: it was cut short"), when it is not or cannot be read.
// The spreadsheet library writes no zip64 archive (one over 4 GiB): such an archive is not
// whole to this check.
std::optional<std::vector<std::string>> whole_zip_entries(int fd, std::string* why);

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_ZIP_CHECK_H_
