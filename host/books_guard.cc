#include "host/books_guard.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <utility>

#include "base/error.h"

namespace tv {
namespace {

constexpr int kDriveCount = 8;
// Symbolic links followed before a target's chain of names is taken as endless.
constexpr int kMaxLinkHops = 40;

std::string errno_text() {
  return std::strerror(errno);
}

std::string last_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One name on the way from an output target to the file it writes: the path as reached and its
// last name.
struct NameOnTheWay {
  std::string path;
  std::string name;
};

// The guard of the books cannot tell whether `path` is a file of the books: the run stops rather
// than write where it could not look.
[[noreturn]] void cannot_check(const std::string& path) {
  throw HostError("cannot check whether " + path + " is a file of the books: " + errno_text());
}

// True when a failed look-up of a name only says that nothing is there.
bool nothing_there(int err) {
  return err == ENOENT || err == ENOTDIR;
}

// The file's own name and, when it is a symbolic link, the names of every link and file it
// leads to, whether the last one exists yet or not.
std::vector<NameOnTheWay> names_through_links(const std::string& path) {
  std::vector<NameOnTheWay> names;
  for (std::string& hop : paths_through_links(path)) {
    std::string name = last_name(hop);
    names.push_back({std::move(hop), std::move(name)});
  }
  return names;
}

struct BooksFile {
  std::string path;
  FileIdentity identity;
};

// Every existing file of a books name in the current directory and the mapped drives'.
std::vector<BooksFile> books_files(const std::array<std::string, kDriveCount>& drives,
                                   const BooksNameTest& is_books_name) {
  std::vector<std::string> dirs = {"."};
  for (const std::string& dir : drives) {
    if (!dir.empty()) dirs.push_back(dir);
  }
  std::vector<BooksFile> found;
  for (const std::string& dir : dirs) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
      // A folder the run may not read is reported when the run opens from it.
      if (nothing_there(errno) || errno == EACCES || errno == EPERM) continue;
      cannot_check(dir);
    }
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(d);
      if (entry == nullptr) break;
      if (!is_books_name(entry->d_name)) continue;
      const std::string path = dir + "/" + entry->d_name;
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0) {
        found.push_back({path, identity_of(st)});
      } else if (!nothing_there(errno)) {
        const int err = errno;
        ::closedir(d);
        errno = err;
        cannot_check(path);
      }
    }
    const int err = errno;
    ::closedir(d);
    errno = err;
    if (err != 0) cannot_check(dir);
  }
  return found;
}

constexpr std::string_view kNeverIntoTheBooks =
    "; reports are never written into the books: give another target";

// A target whose name, or a name its links lead to, is one the books use. While no file of that
// name is there, the target is no data file yet, but a report written there would be read as
// one by the next run.
[[noreturn]] void refuse_name(const OutputTarget& target, const NameOnTheWay& hop, bool own_name) {
  struct stat st {};
  if (::stat(hop.path.c_str(), &st) == 0) refuse_books_target(target, hop.name);
  throw HostError(target.what + (own_name ? " has " : " leads to " + hop.name + ", ") +
                  "a name the books use" + std::string(kNeverIntoTheBooks));
}

}  // namespace

std::vector<std::string> paths_through_links(const std::string& path) {
  std::vector<std::string> paths = {path};
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    const std::string& from = paths.back();
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0 && errno != EINVAL && !nothing_there(errno)) cannot_check(from);
    if (n <= 0) break;
    target.resize(static_cast<size_t>(n));
    const size_t slash = from.find_last_of('/');
    if (target.front() != '/' && slash != std::string::npos) {
      target.insert(0, from, 0, slash + 1);
    }
    paths.push_back(std::move(target));
  }
  return paths;
}

FileIdentity identity_of(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> target_identity(const OutputTarget& target) {
  struct stat st {};
  const int fd = target.descriptor ? target.descriptor() : -1;
  if (fd >= 0) {
    if (::fstat(fd, &st) != 0) cannot_check(target.what);
    return identity_of(st);
  }
  if (target.path.empty()) return std::nullopt;
  if (::stat(target.path.c_str(), &st) == 0) return identity_of(st);
  if (!nothing_there(errno)) cannot_check(target.path);
  return std::nullopt;
}

void refuse_books_target(const OutputTarget& target, const std::string& books_file) {
  throw HostError(target.what + " is the data file " + books_file + " of the books" +
                  std::string(kNeverIntoTheBooks));
}

void refuse_books_targets(const std::vector<OutputTarget>& targets,
                          const std::array<std::string, kDriveCount>& drives,
                          const BooksNameTest& is_books_name) {
  for (const OutputTarget& target : targets) {
    if (target.path.empty()) continue;
    const std::vector<NameOnTheWay> hops = names_through_links(target.path);
    for (size_t i = 0; i < hops.size(); ++i) {
      if (is_books_name(hops[i].name)) refuse_name(target, hops[i], i == 0);
    }
  }
  const std::vector<BooksFile> books = books_files(drives, is_books_name);
  for (const OutputTarget& target : targets) {
    const std::optional<FileIdentity> id = target_identity(target);
    if (!id) continue;
    for (const BooksFile& file : books) {
      if (file.identity == *id) refuse_books_target(target, file.path);
    }
  }
}

}  // namespace tv
