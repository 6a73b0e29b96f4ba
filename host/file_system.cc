#include "host/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "host/books_guard.h"
#include "host/interrupt.h"

namespace tv {
namespace {

constexpr int kDriveCount = 8;

std::string errno_text() {
  return std::strerror(errno);
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// A bare name that could leave its directory or is no file name at all is never opened.
bool bare_name_allowed(std::string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
  });
}

// Closes a descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The lock of a change: the descriptor opened for writing, closed (and its lock let go with
// it) when the lock is dropped.
class WriterLock : public FileLock {
 public:
  explicit WriterLock(int& writer) : writer_(writer) {}
  ~WriterLock() override { ::close(std::exchange(writer_, -1)); }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  int& writer_;
};

class HostFile : public RandomAccessFile {
 public:
  HostFile(int fd, std::string path, int64_t size, FileIdentity identity)
      : fd_(fd), path_(std::move(path)), identity_(identity), size_(size) {}
  ~HostFile() override {
    if (writer_ >= 0) ::close(writer_);
    ::close(fd_);
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  int64_t size() const override { return size_; }

  size_t read_at(int64_t offset, char* buffer, size_t n) override {
    // Under the lock the record is read through the descriptor that writes it.
    const int in = writer_ >= 0 ? writer_ : fd_;
    size_t done = 0;
    while (done < n) {
      const ssize_t got = ::pread(in, buffer + done, n - done, offset + static_cast<int64_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw HostError("cannot read " + path_ + ": " + errno_text());
      }
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }

  // The record goes down in one pwrite, through the descriptor that holds the lock, and is
  // flushed to the disk before the call returns. When the write comes up short or cannot be
  // flushed, the bytes that stood there before are put back, so no torn record stays behind.
  bool write_at(int64_t offset, std::string_view bytes, std::string* error) override {
    const auto fail = [&](const std::string& why) {
      if (error != nullptr) *error = why;
      return false;
    };
    if (writer_ < 0) return fail(path_ + " is not locked for a change");
    std::string old(bytes.size(), '\0');
    old.resize(read_at(offset, old.data(), old.size()));
    const ssize_t written =
        again_if_interrupted([&] { return ::pwrite(writer_, bytes.data(), bytes.size(), offset); });
    if (written != static_cast<ssize_t>(bytes.size())) {
      const std::string why = written < 0 ? errno_text() : "short write";
      if (written > 0) restore(offset, old, bytes.size());
      return fail("cannot write " + path_ + ": " + why);
    }
    if (::fdatasync(writer_) != 0) {
      const std::string why = errno_text();
      restore(offset, old, bytes.size());
      return fail("cannot flush " + path_ + ": " + why);
    }
    size_ = std::max(size_, offset + static_cast<int64_t>(bytes.size()));
    return true;
  }

  // The file is opened for writing by its name again, so the name is checked twice: before it
  // is opened (a device or a FIFO put in its place is never opened) and once the lock is held
  // (another program may have put a file there while this run waited). Another run holds the
  // lock only while it checks and writes one record: waiting is short.
  std::unique_ptr<FileLock> lock_exclusive() override {
    if (writer_ >= 0) throw HostError(path_ + " is locked already");
    if (!name_leads_here()) throw replaced();
    Descriptor out(::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (out.get() < 0) {
      if (errno == ENOENT || errno == ENOTDIR) throw replaced();
      throw HostError("cannot open " + path_ + " for writing: " + errno_text());
    }
    struct stat st {};
    if (::fstat(out.get(), &st) != 0) throw HostError("cannot open " + path_ + ": " + errno_text());
    if (identity_of(st) != identity_) throw replaced();
    while (::flock(out.get(), LOCK_EX) != 0) {
      if (errno != EINTR) throw HostError("cannot lock " + path_ + ": " + errno_text());
      throw_if_interrupted();
    }
    if (!name_leads_here()) throw replaced();
    // The file may have grown or shrunk while the lock was held elsewhere.
    if (::fstat(out.get(), &st) == 0) size_ = static_cast<int64_t>(st.st_size);
    writer_ = out.release();
    return std::make_unique<WriterLock>(writer_);
  }

 private:
  FileReplaced replaced() const {
    return FileReplaced(path_ +
                        " is no longer the file that was read: another program replaced it");
  }

  // True when the file's name still leads to the file this run opened; false when it leads to
  // another file or to none.
  bool name_leads_here() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) return identity_of(st) == identity_;
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return false;
    throw HostError("cannot open " + path_ + ": " + errno_text());
  }

  void restore(int64_t offset, const std::string& old, size_t attempted) {
    if (!old.empty()) {
      [[maybe_unused]] const ssize_t n =
          again_if_interrupted([&] { return ::pwrite(writer_, old.data(), old.size(), offset); });
    }
    if (offset + static_cast<int64_t>(attempted) > size_) {
      [[maybe_unused]] const int r = ::ftruncate(writer_, size_);
    }
    ::fdatasync(writer_);
  }

  const int fd_;
  int writer_ = -1;  // opened for writing while the file is locked for a change
  const std::string path_;
  const FileIdentity identity_;
  int64_t size_;
};

// Opens `path` read-only when it is a regular file. nullptr when there is no such file (or it
// is a directory, a FIFO or another non-file); HostError when it exists but cannot be read.
std::unique_ptr<RandomAccessFile> open_regular(const std::string& path, FileIdentity* identity) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ENXIO || errno == EISDIR) return nullptr;
    if (errno == EACCES || errno == EPERM) {
      throw AccessDenied("cannot open " + path + ": " + errno_text());
    }
    throw HostError("cannot open " + path + ": " + errno_text());
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw HostError("cannot open " + path + ": " + errno_text());
  if (!S_ISREG(st.st_mode)) return nullptr;
  *identity = identity_of(st);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  const int raw = fd.release();
  return std::make_unique<HostFile>(raw, path, static_cast<int64_t>(st.st_size), *identity);
}

// The names in `dir` that match `bare` without regard to case, in byte order. A folder that
// does not exist holds none; one that cannot be read is a HostError with the reason.
std::vector<std::string> case_insensitive_matches(const std::string& dir, std::string_view bare) {
  std::vector<std::string> found;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR) return found;
    if (errno == EACCES || errno == EPERM) {
      throw AccessDenied("cannot read the folder " + dir + ": " + errno_text());
    }
    throw HostError("cannot read the folder " + dir + ": " + errno_text());
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(d);
    if (entry == nullptr) break;
    if (same_ignoring_case(entry->d_name, bare)) found.emplace_back(entry->d_name);
  }
  const int err = errno;
  ::closedir(d);
  if (err != 0) {
    // A name in small letters could be among those not read: never "not found" then.
    errno = err;
    throw HostError("cannot read the folder " + dir + ": " + errno_text());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// "B:", "B: and C:" or "B: to H:" for a run of unmapped drives from `first` to `last`.
std::string drive_run(char first, char last) {
  const std::string from = std::string(1, first) + ":";
  if (first == last) return from;
  return from + (last == first + 1 ? " and " : " to ") + std::string(1, last) + ":";
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

std::string current_folder() {
  char path[PATH_MAX];
  if (::getcwd(path, sizeof path) == nullptr) return "the current folder";
  return "the current folder (" + printable_excerpt(path, std::string::npos) + ")";
}

}  // namespace

std::string HostFileSystem::drives_searched(char last_drive) const {
  std::vector<std::string> searched = {current_folder()};
  std::vector<std::string> unmapped;
  int unmapped_drives = 0;
  const int last = std::clamp(last_drive - 'A', 0, kDriveCount - 1);
  for (int d = 0; d <= last; ++d) {
    const char letter = static_cast<char>('A' + d);
    if (!drives_[d].empty()) {
      searched.push_back(std::string(1, letter) + ": (" +
                         printable_excerpt(drives_[d], std::string::npos) + ")");
      continue;
    }
    int end = d;
    while (end < last && drives_[end + 1].empty()) ++end;
    unmapped.push_back(drive_run(letter, static_cast<char>('A' + end)));
    unmapped_drives += end - d + 1;
    d = end;
  }
  std::string text = "Looked in " + listed(searched);
  if (!unmapped.empty()) {
    text += "; " + listed(unmapped) + (unmapped_drives == 1 ? " is" : " are") + " not mapped";
  }
  return text + ".";
}

void HostFileSystem::check_outputs(const FileIdentity& file, const std::string& path) {
  for (const OutputTarget& target : targets_) {
    if (target_identity(target) != file) continue;
    tripped_ = true;
    const int fd = target.descriptor ? target.descriptor() : -1;
    if (fd >= 0) {
      // The target stays open for whoever holds it, but writes nothing more into the books.
      const Descriptor null_device(::open("/dev/null", O_WRONLY | O_CLOEXEC));
      if (null_device.get() >= 0) ::dup2(null_device.get(), fd);
    }
    refuse_books_target(target, path);
  }
}

std::optional<std::pair<std::string, std::string>> HostFileSystem::resolve(
    std::string_view dos_name) const {
  std::string dir = ".";
  std::string_view bare = dos_name;
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    const char letter = dos_name[0];
    const int drive = (letter >= 'a' && letter <= 'z')   ? letter - 'a'
                      : (letter >= 'A' && letter <= 'Z') ? letter - 'A'
                                                         : -1;
    if (drive < 0 || drive >= kDriveCount || drives_[drive].empty()) return std::nullopt;
    dir = drives_[drive];
    bare = dos_name.substr(2);
  }
  if (!bare_name_allowed(bare)) return std::nullopt;
  return std::make_pair(std::move(dir), std::string(bare));
}

std::unique_ptr<RandomAccessFile> HostFileSystem::open(std::string_view dos_name) {
  const auto place = resolve(dos_name);
  if (!place) return nullptr;
  const auto& [dir, bare] = *place;
  FileIdentity identity;
  std::string path = dir + "/" + bare;
  std::unique_ptr<RandomAccessFile> file = open_regular(path, &identity);
  if (!file) {
    for (const std::string& name : case_insensitive_matches(dir, bare)) {
      if (name == bare) continue;
      path.resize(dir.size() + 1);
      path += name;
      file = open_regular(path, &identity);
      if (file) break;
    }
  }
  if (file) check_outputs(identity, path);
  return file;
}

}  // namespace tv
