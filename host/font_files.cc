/*
 * Lists the font folders, the user's own before the machine's, and finds the first regular file of
 * a given name by walking each folder's whole tree in that order.
 */
#include "host/font_files.h"

#include <cstdlib>
#include <filesystem>

namespace tv {

std::vector<std::string> font_search_folders() {
  std::vector<std::string> folders;
  const char* const home = std::getenv("HOME");
  const char* const data_home = std::getenv("XDG_DATA_HOME");
  const bool have_home = home != nullptr && home[0] != '\0';
  // Only an absolute XDG_DATA_HOME counts: an empty or relative one falls back to HOME's
  // ~/.local/share/fonts.
  if (data_home != nullptr && data_home[0] == '/') {
    folders.push_back(std::string(data_home) + "/fonts");
  } else if (have_home) {
    folders.push_back(std::string(home) + "/.local/share/fonts");
  }
  if (have_home) folders.push_back(std::string(home) + "/.fonts");
  folders.push_back("/usr/local/share/fonts");
  folders.push_back("/usr/share/fonts");
  return folders;
}

std::optional<std::string> find_font_file(const std::vector<std::string>& folders,
                                          std::string_view file_name) {
  namespace fs = std::filesystem;
  for (const std::string& folder : folders) {
    std::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied,
                                           error);
    // A folder that is missing or unreadable, or an error part way through its walk, ends that
    // folder's search and moves on to the next.
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
      std::error_code not_regular;
      // The check follows symbolic links, so a link to a font file is found; a failed check counts
      // as not regular.
      if (entry->path().filename() == file_name && entry->is_regular_file(not_regular)) {
        return entry->path().string();
      }
    }
  }
  return std::nullopt;
}

}  // namespace tv
