#ifndef TALLYVANE_HOST_FILE_SYSTEM_H_
#define TALLYVANE_HOST_FILE_SYSTEM_H_

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "host/books_guard.h"

namespace tv {

// The host refused the run a file or a folder it tried (no permission): unlike a missing file
// it is worth telling the operator when the file is found nowhere else.
class AccessDenied : public HostError {
 public:
  using HostError::HostError;
};

// Held while a run changes a record that another run may be changing at the same time (a
// password record); other runs wait for it. Released when dropped.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The name of an open file leads to another file now, or to none: another program renamed a
// file into its place, deleted it or put a link there. Whatever the run would write by that
// name would land in the wrong file.
class FileReplaced : public HostError {
 public:
  using HostError::HostError;
};

// One open data file, read by offset. Files are opened read-only; a change (a password record)
// is written with write_at() under lock_exclusive(), through the one descriptor that holds the
// lock.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual int64_t size() const = 0;
  // Reads up to `n` bytes at `offset`; returns the count read (0 at or past the end).
  // Throws HostError on an I/O error.
  virtual size_t read_at(int64_t offset, char* buffer, size_t n) = 0;
  // Writes `bytes` at `offset` in one piece and flushes them to the disk. Returns false, with
  // a reason in *error, when the write could not be done (or, on the host's files, when the
  // file is not locked for a change); then the file is unchanged as far as the host can tell.
  virtual bool write_at(int64_t offset, std::string_view bytes, std::string* error) = 0;
  // Opens the file for writing, waits for and takes its exclusive lock against every other
  // run, and checks that the file's name still leads to the very file that was read: until the
  // lock is dropped, read_at() and write_at() go through the descriptor that holds it. Throws
  // FileReplaced when the name leads elsewhere (nothing is locked then), HostError when the
  // host cannot open the file for writing or lock it. The lock must be dropped before the file.
  virtual std::unique_ptr<FileLock> lock_exclusive() = 0;
};

// The DOS file system as the programs see it: a name is a bare file name (current drive) or a
// drive letter, a colon and the bare name.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file; nullptr when it does not exist (or the drive does not exist, or
  // the name is refused). Throws AccessDenied when the file or its folder may not be read,
  // HostError on other failures.
  virtual std::unique_ptr<RandomAccessFile> open(std::string_view dos_name) = 0;
  // The folders a name is looked for in, the current drive's and those of drives A to
  // `last_drive`, for the message when it is found in none: "Looked in the current folder
  // (/srv/books) and A: (/srv/a); B: to H: are not mapped." Empty where the file system has no
  // folders to name.
  virtual std::string drives_searched(char last_drive) const {
    static_cast<void>(last_drive);
    return {};
  }
};

// The real file system: the current drive is the current directory; drives A to H are the
// directories mapped to them (an unmapped drive does not exist). A name is looked up exactly as
// built and, when absent, by a case-insensitive match in that directory. A bare name holding
// "/", "\", NUL or another control character is never opened and counts as not found.
class HostFileSystem : public FileSystem {
 public:
  // `drives[i]` is the directory of drive 'A' + i, or empty when unmapped.
  explicit HostFileSystem(std::array<std::string, 8> drives) : drives_(std::move(drives)) {}
  std::unique_ptr<RandomAccessFile> open(std::string_view dos_name) override;
  std::string drives_searched(char last_drive) const override;

  // From now on every data file opened is compared with these targets (the open descriptor,
  // else the path) by device and inode. On a match the target's descriptor is pointed at
  // /dev/null, so not one more byte reaches the file, tripped() turns true and open() throws
  // HostError naming both.
  void guard_outputs(std::vector<OutputTarget> targets) { targets_ = std::move(targets); }
  bool tripped() const { return tripped_; }

  // Splits "B:NAME" into the directory to search and the bare name; nullopt when the drive is
  // unmapped or the bare name is refused.
  std::optional<std::pair<std::string, std::string>> resolve(std::string_view dos_name) const;

 private:
  void check_outputs(const FileIdentity& file, const std::string& path);

  std::array<std::string, 8> drives_;
  std::vector<OutputTarget> targets_;
  bool tripped_ = false;
};

}  // namespace tv

#endif  // TALLYVANE_HOST_FILE_SYSTEM_H_
