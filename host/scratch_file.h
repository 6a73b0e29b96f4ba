#ifndef TALLYVANE_HOST_SCRATCH_FILE_H_
#define TALLYVANE_HOST_SCRATCH_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tv {

// A run's own scratch space on disk: a file without a name in the temporary folder ($TMPDIR,
// else /tmp), readable and writable by this process alone, that vanishes however the process
// ends. Bytes are appended through a buffer and read back by offset. Nothing in it outlives the
// run or is seen by another user.
class ScratchFile {
 public:
  // The scratch file, or nullptr (with the reason in `why`) when the host cannot make one.
  static std::unique_ptr<ScratchFile> open(std::string* why = nullptr);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Appends `count` bytes; false (the reason in `why`) when the host could not write them.
  // After a failure only the bytes before it can be read back.
  bool append(const void* bytes, size_t count, std::string* why = nullptr);
  // Everything appended reaches the file (read_at() sees it); false on a host failure.
  bool flush(std::string* why = nullptr);
  // The bytes appended and flushed so far.
  int64_t size() const { return written_; }
  // Reads up to `count` bytes from `offset` of what was flushed; the bytes read, or -1 (the
  // reason in `why`) on a host failure.
  int64_t read_at(int64_t offset, void* into, size_t count, std::string* why = nullptr) const;

 private:
  explicit ScratchFile(int fd);
  static constexpr size_t kBuffer = size_t{1} << 20;

  const int fd_;
  std::unique_ptr<char[]> buffer_;
  size_t buffered_ = 0;
  int64_t written_ = 0;
};

}  // namespace tv

#endif  // TALLYVANE_HOST_SCRATCH_FILE_H_
