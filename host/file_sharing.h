#ifndef TALLYVANE_HOST_FILE_SHARING_H_
#define TALLYVANE_HOST_FILE_SHARING_H_

// The files a run makes (the printer file, a PDF, an export) in a books folder that a group of
// users shares: made so that the next colleague's report can append to or replace them.

#include <optional>
#include <string>
#include <string_view>

namespace tv {

// Who besides the user may write the files a run makes.
enum class FileSharing {
  kUmask,  // no one: the modes the user's umask gives (the default)
  kGroup,  // the file's group too (share = group); others never
};

// "umask" or "group", in either case, as the sharing; nothing for any other text.
std::optional<FileSharing> parse_file_sharing(std::string_view text);

// The text of `sharing` as the settings spell it.
std::string_view file_sharing_text(FileSharing sharing);

// The mode a file made with `sharing` gets: what the umask lets through of 0666 and, with
// kGroup, read and write for the group and never write for others, whatever the umask or a
// folder's default access list says.
unsigned file_mode_for(FileSharing sharing);

// Gives the file the run has just made, open on `fd`, the mode of `sharing` (nothing to do for
// kUmask: the file was made with it). In a set-group-ID folder the file already has the folder's
// group: the kernel gives it that when the file is made, a file made without a name included.
// Returns 0, or the errno of the failure.
int share_made_file(int fd, FileSharing sharing);

// For a message that met EACCES on `path`: who owns it (or, when it is not there, its folder),
// its group and mode, and what makes it writable for a colleague: "; it belongs to user alice and
// group books, mode -rw-r--r--: its owner can run chmod g+w PRINTER.PRN, ...".
std::string permission_help(const std::string& path);

}  // namespace tv

#endif  // TALLYVANE_HOST_FILE_SHARING_H_
