/*
 * Decides the mode of the files a run makes under the "umask" or "group" setting and applies it to
 * an open descriptor. For a permission-denied message, it stats the path, or its folder when the
 * path is absent, and reports the owner, group and mode along with the chmod that lets the group
 * write.
 */
#include "host/file_sharing.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/text.h"
#include "host/interrupt.h"

namespace tv {
namespace {

constexpr std::string_view kUmaskWord = "umask";
constexpr std::string_view kGroupWord = "group";
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kGroupShared = S_IRGRP | S_IWGRP;
constexpr size_t kNameBuffer = 16384;

// The process's umask, read without changing it for longer than the call.
mode_t current_umask() {
  // umask() reports the mask only by replacing it, so the old mask is set back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// "-rw-rw-r--" as ls shows it; "d" first for a folder, "s" for a set-group-ID folder's group x.
std::string mode_text(mode_t mode) {
  std::string text = S_ISDIR(mode) ? "d" : "-";
  constexpr const char* kLetters = "rwxrwxrwx";
  for (int bit = 0; bit < 9; ++bit) {
    // Bit 0 tests 0400 (owner read) and bit 8 tests 0001 (others execute), filling text[1] to
    // text[9].
    text += (mode & (0400u >> bit)) != 0 ? kLetters[bit] : '-';
  }
  // Index 6 is the group's execute letter and index 9 the others'. The letter is lowercase when
  // execute is also set.
  if ((mode & S_ISGID) != 0) text[6] = (mode & S_IXGRP) != 0 ? 's' : 'S';
  if ((mode & S_ISVTX) != 0) text[9] = (mode & S_IXOTH) != 0 ? 't' : 'T';
  return text;
}

std::string user_name(uid_t uid) {
  std::vector<char> buffer(kNameBuffer);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // With no such user the call can succeed and leave found null, which gives the numeric form,
  // such as "user 1002".
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return "user " + printable_excerpt(found->pw_name);
  }
  return "user " + std::to_string(uid);
}

std::string group_name(gid_t gid) {
  std::vector<char> buffer(kNameBuffer);
  struct group entry {};
  struct group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return "group " + printable_excerpt(found->gr_name);
  }
  return "group " + std::to_string(gid);
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  // Examples: "report.csv" gives ".", "/x" gives "/" and "a/b/c" gives "a/b".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::optional<FileSharing> parse_file_sharing(std::string_view text) {
  const auto choice = choice_of(text, {kUmaskWord, kGroupWord});
  if (!choice) return std::nullopt;
  return *choice == 0 ? FileSharing::kUmask : FileSharing::kGroup;
}

std::string_view file_sharing_text(FileSharing sharing) {
  return sharing == FileSharing::kGroup ? kGroupWord : kUmaskWord;
}

unsigned file_mode_for(FileSharing sharing) {
  // With umask 022, by_umask is 0644 and kGroup gives 0664. With umask 077 it is 0600, and kGroup
  // gives 0660.
  const mode_t by_umask = kNewFileMode & ~current_umask();
  if (sharing == FileSharing::kUmask) return by_umask;
  return (by_umask | S_IRUSR | S_IWUSR | kGroupShared) & ~static_cast<mode_t>(S_IWOTH);
}

int share_made_file(int fd, FileSharing sharing) {
  if (sharing == FileSharing::kUmask) return 0;
  const mode_t mode = file_mode_for(sharing);
  // errno is read only when fchmod has failed.
  return again_if_interrupted([&] { return ::fchmod(fd, mode); }) == 0 ? 0 : errno;
}

std::string permission_help(const std::string& path) {
  std::string shown = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    shown = folder_of(path);
    // When neither the path nor its folder can be stat'ed, the help is empty and the caller's
    // message gains nothing.
    if (::stat(shown.c_str(), &st) != 0) return {};
  }
  const bool folder = S_ISDIR(st.st_mode);
  const std::string quoted = printable_excerpt(shown, std::string::npos);
  // g+s is suggested only for a folder, so that files made there take its group.
  return std::string("; ") + (folder ? "the folder " + quoted : "it") + " belongs to " +
         user_name(st.st_uid) + " and " + group_name(st.st_gid) + ", mode " +
         mode_text(st.st_mode) + ": its owner can run chmod g+w" + (folder ? ",g+s " : " ") +
         quoted + " to let the group write " + (folder ? "there" : "it") +
         ", and share = group (or --share group) has the reports make every file so";
}

}  // namespace tv
