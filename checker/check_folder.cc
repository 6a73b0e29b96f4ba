#include "checker/check_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/error.h"
#include "base/text.h"

namespace tv::books {
namespace {

constexpr std::string_view kCannotBeRead = "cannot be read: ";

// What a name that is no file leads to, for the finding that names it.
std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

[[noreturn]] void cannot_be_read(int err) {
  throw HostError(std::string(kCannotBeRead) + std::strerror(err));
}

std::array<std::string, 8> drives_of(const std::string& dir) {
  std::array<std::string, 8> drives{};
  drives[0] = dir;
  return drives;
}

}  // namespace

FolderNames::FolderNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) by_upper_[upper_case(name)].push_back(name);
  for (auto& [upper, matches] : by_upper_) {
    std::sort(matches.begin(), matches.end());
    const auto exact = std::find(matches.begin(), matches.end(), upper);
    if (exact != matches.end()) std::rotate(matches.begin(), exact, exact + 1);
  }
}

const std::vector<std::string>& FolderNames::matches(const std::string& name) const {
  static const std::vector<std::string> kNone;
  const auto at = by_upper_.find(name);
  return at == by_upper_.end() ? kNone : at->second;
}

std::string FolderNames::shown(const std::string& name) const {
  const std::vector<std::string>& found = matches(name);
  return found.empty() ? name : found.front();
}

FolderFileSystem::FolderFileSystem(const std::string& dir, const std::vector<std::string>& names)
    : dir_(dir), names_(names), host_(drives_of(dir)) {}

std::unique_ptr<RandomAccessFile> FolderFileSystem::open(std::string_view dos_name) {
  std::string not_a_file;
  for (const std::string& name : names_.matches(std::string(dos_name))) {
    const std::string path = dir_ + "/" + name;
    // Looked at before it is opened: a FIFO or a device is never opened at all.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;  // gone since the folder was read, or a link to nothing
      cannot_be_read(errno);
    }
    if (!S_ISREG(st.st_mode)) {
      if (not_a_file.empty()) not_a_file = kind_of(st.st_mode);
      continue;
    }
    // The reason a file the programs would stop on cannot be opened, in the host's words.
    const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (probe < 0) cannot_be_read(errno);
    ::close(probe);
    if (auto file = host_.open("A:" + name)) return file;
  }
  if (!not_a_file.empty()) throw NotAFile(not_a_file);
  return nullptr;
}

}  // namespace tv::books
