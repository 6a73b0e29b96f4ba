#include "host/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/error.h"
#include "host/interrupt.h"

namespace tv {
namespace {

// How many fresh names the finished file tries before giving up, should other files hold them.
constexpr int kNameTries = 100;
constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The folder part of `path` with its slash ("" for the current folder) and the name part.
std::pair<std::string, std::string> split_path(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The folder the file is made in, for a message: "." for the current one.
std::string folder_of(const std::string& target) {
  std::string folder = split_path(target).first;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.empty() ? "." : folder;
}

// A refusal comes from the folder, where the file is made and renamed: its owner and mode say
// who can let the run write there.
[[noreturn]] void fail_write(const std::string& what, const std::string& target, int err) {
  throw HostError("cannot write " + what + " " + target + ": " + std::strerror(err) +
                  (err == EACCES ? permission_help(folder_of(target)) : std::string()));
}

[[noreturn]] void fail_to_place(const std::string& what, const std::string& target, int err) {
  throw HostError("cannot put " + what + " in place as " + target + ": " + std::strerror(err));
}

// ".NAME." and six letters that differ from try to try and from process to process.
std::string fresh_temp_name(const std::string& target, int attempt) {
  const auto [folder, name] = split_path(target);
  uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(::getpid()) << 32) ^
               (static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15u);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  x ^= x >> 31;
  std::string temp = folder + "." + name + ".";
  for (int i = 0; i < 6; ++i) {
    temp += kNameLetters[x % (sizeof kNameLetters - 1)];
    x /= sizeof kNameLetters - 1;
  }
  return temp;
}

std::string descriptor_link(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in the folder of `target`, which the kernel drops when its last descriptor
// closes: -1 where the folder's file system cannot make one, or where it could not be named
// later (no /proc to name it through).
int open_unnamed(const std::string& what, const std::string& target) {
  const std::string folder = split_path(target).first;
  const int fd = again_if_interrupted([&] {
    return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  });
  if (fd < 0) {
    // A file system or a kernel without unnamed files; other failures are the folder's own.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
    fail_write(what, target, errno);
  }
  if (::access(descriptor_link(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the folder of a target lets the target's file be replaced: "" when it does, else why
// not.
std::string why_not_replaceable(const std::string& path) {
  // The folder without its slash; "." for a bare name.
  const std::string parent = split_path(path).first;
  const std::string dir = parent.empty()      ? std::string(".")
                          : parent.size() > 1 ? parent.substr(0, parent.size() - 1)
                                              : parent;
  struct stat folder_st {};
  if (::stat(dir.c_str(), &folder_st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "its folder " + dir + " does not exist";
    return "cannot look at its folder " + dir + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(folder_st.st_mode)) return dir + " is not a folder";
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "no file may be made in its folder " + dir + " (" + std::strerror(errno) + ")";
  }
  // In a sticky folder only the file's owner, the folder's owner and root may replace the file.
  struct stat file_st {};
  const uid_t user = ::geteuid();
  if ((folder_st.st_mode & S_ISVTX) != 0 && user != 0 && folder_st.st_uid != user &&
      ::lstat(path.c_str(), &file_st) == 0 && file_st.st_uid != user) {
    return "it belongs to user " + std::to_string(file_st.st_uid) + ", and in the folder " + dir +
           " only its owner may replace it";
  }
  return {};
}

}  // namespace

void refuse_unreplaceable_target(const std::string& path, std::string_view what) {
  if (path.empty()) return;
  const std::string why = why_not_replaceable(path);
  if (!why.empty()) throw HostError("cannot write " + std::string(what) + " " + path + ": " + why);
}

int open_scratch_file(const std::string& folder) {
  const std::string dir = folder.empty() ? "." : folder;
  const int fd = again_if_interrupted(
      [&] { return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, its name gone before it is used.
  std::string name = (folder.empty() ? "" : folder) + ".tallyvane.XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

void refuse_replaced_target(const std::string& path, std::string_view what) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
  throw HostError("cannot write " + std::string(what) + " " + path + ": " +
                  (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file"));
}

TempFile::TempFile(std::string target, std::string what, size_t buffer, FileSharing sharing)
    : target_(std::move(target)),
      what_(std::move(what)),
      buffer_(std::make_unique_for_overwrite<char[]>(buffer)) {
  int fd = open_unnamed(what_, target_);
  if (fd >= 0) {
    if (const int err = share_made_file(fd, sharing)) {
      ::close(fd);
      fail(err);
    }
  } else {
    fd = open_named(sharing);
  }
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    const int err = errno;
    ::close(fd);
    drop_name();
    fail(err);
  }
  // The stream's own buffer would be a few kilobytes, whatever size it is asked for.
  std::setvbuf(file_, buffer_.get(), _IOFBF, buffer);
}

TempFile::~TempFile() {
  if (file_ != nullptr) std::fclose(file_);
  drop_name();
}

void TempFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
}

std::string TempFile::reopen_path() const {
  return name_.empty() ? descriptor_link(::fileno(file_)) : name_;
}

void TempFile::finish() {
  if (std::fflush(file_) != 0 ||
      again_if_interrupted([&] { return ::fsync(::fileno(file_)); }) != 0) {
    fail(errno);
  }
}

void TempFile::put_in_place(const std::string& target) {
  if (name_.empty()) link_unnamed();
  FILE* const file = std::exchange(file_, nullptr);
  if (std::fclose(file) != 0) fail(errno);
  if (again_if_interrupted([&] { return ::rename(name_.c_str(), target.c_str()); }) != 0) {
    fail_to_place(what_, target, errno);
  }
  name_.clear();
}

// A named ".FILE.XXXXXX" made with the permissions of any new file: the fallback.
int TempFile::open_named(FileSharing sharing) {
  const auto [folder, name] = split_path(target_);
  std::string temp = folder + "." + name + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) fail(errno);
  name_ = std::move(temp);
  if (::fchmod(fd, file_mode_for(sharing)) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(name_.c_str());
    name_.clear();
    fail(err);
  }
  return fd;
}

// The unnamed file gets a fresh name of its own, through the link /proc keeps to it.
void TempFile::link_unnamed() {
  const std::string link = descriptor_link(::fileno(file_));
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string temp = fresh_temp_name(target_, attempt);
    if (again_if_interrupted([&] {
          return ::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
        }) == 0) {
      name_ = std::move(temp);
      return;
    }
    if (errno != EEXIST) fail_to_place(what_, target_, errno);
  }
  fail_to_place(what_, target_, EEXIST);
}

void TempFile::fail(int err) const {
  fail_write(what_, target_, err);
}

void TempFile::drop_name() {
  if (!name_.empty()) ::unlink(name_.c_str());
  name_.clear();
}

}  // namespace tv
