#ifndef TALLYVANE_FRAMEWORK_HOST_FILE_SYSTEM_H_
#define TALLYVANE_FRAMEWORK_HOST_FILE_SYSTEM_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// One open data file, read by offset. Files are opened read-only; write_at() is the one way a
// program changes a data file (a password record).
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual int64_t size() const = 0;
  // Reads up to `n` bytes at `offset`; returns the count read (0 at or past the end).
  // Throws HostError on an I/O error.
  virtual size_t read_at(int64_t offset, char* buffer, size_t n) = 0;
  // Writes `bytes` at `offset` in one piece and flushes them to the disk. Returns false, with
  // a reason in *error, when the write could not be done; then the file is unchanged as far as
  // the host can tell.
  virtual bool write_at(int64_t offset, std::string_view bytes, std::string* error) = 0;
};

// The DOS file system as the programs see it: a name is a bare file name (current drive) or a
// drive letter, a colon and the bare name.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file; nullptr when it does not exist (or the drive does not exist, or
  // the name is refused). Throws HostError on other failures.
  virtual std::unique_ptr<RandomAccessFile> open(std::string_view dos_name) = 0;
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

  // Splits "B:NAME" into the directory to search and the bare name; nullopt when the drive is
  // unmapped or the bare name is refused.
  std::optional<std::pair<std::string, std::string>> resolve(std::string_view dos_name) const;

 private:
  std::array<std::string, 8> drives_;
};

// Files held in memory, keyed by the DOS name as given (drive prefix included, exact case
// first, then case-insensitive): the file system of the tests.
class MemoryFileSystem : public FileSystem {
 public:
  void put(std::string name, std::string bytes) { files_[std::move(name)] = std::move(bytes); }
  const std::string* get(std::string_view name) const;
  std::unique_ptr<RandomAccessFile> open(std::string_view dos_name) override;
  // Makes every later write_at fail (a disk that cannot be written at the moment).
  void fail_writes(bool on) { fail_writes_ = on; }

 private:
  std::map<std::string, std::string, std::less<>> files_;
  bool fail_writes_ = false;
};

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_HOST_FILE_SYSTEM_H_
