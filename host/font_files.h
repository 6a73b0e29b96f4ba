#ifndef TALLYVANE_HOST_FONT_FILES_H_
#define TALLYVANE_HOST_FONT_FILES_H_

// Fonts found on disk: where this machine and its user keep font files, and the first file of a
// name among them. No font configuration or font cache of the machine is read or written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The folders looked through for a font file, with their subfolders, in order: the user's own
// ($XDG_DATA_HOME/fonts, else ~/.local/share/fonts, then ~/.fonts), then the machine's
// (/usr/local/share/fonts, /usr/share/fonts).
std::vector<std::string> font_search_folders();

// The first regular file called `file_name` in `folders` and their subfolders, in order;
// nothing when there is none. Folders that cannot be read are passed over.
std::optional<std::string> find_font_file(const std::vector<std::string>& folders,
                                          std::string_view file_name);

}  // namespace tv

#endif  // TALLYVANE_HOST_FONT_FILES_H_
