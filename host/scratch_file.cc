/*
 * Keeps a run's scratch bytes in an unnamed file in the temporary folder. append() gathers bytes
 * in a 1 MiB buffer, flush() writes that buffer with pwrite at offset written_, and read_at()
 * reads back with pread. written_ counts only flushed bytes, so it is both where the next flush
 * lands and where reads stop: bytes still in the buffer are not seen until flush().
 */
#include "host/scratch_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/interrupt.h"
#include "host/temp_file.h"

namespace tv {
namespace {

void say(std::string* why, int err) {
  if (why != nullptr) *why = std::strerror(err);
}

// The temporary folder, with its closing slash.
std::string temporary_folder() {
  // TMPDIR is used only when it is an absolute path; unset or relative gives /tmp. For example,
  // "/var/tmp" becomes "/var/tmp/".
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir != nullptr && dir[0] == '/' ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::unique_ptr<ScratchFile> ScratchFile::open(std::string* why) {
  const int fd = open_scratch_file(temporary_folder());
  if (fd < 0) {
    say(why, errno);
    return nullptr;
  }
  return std::unique_ptr<ScratchFile>(new ScratchFile(fd));
}

ScratchFile::ScratchFile(int fd)
    : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(kBuffer)) {}

ScratchFile::~ScratchFile() {
  ::close(fd_);
}

bool ScratchFile::append(const void* bytes, size_t count, std::string* why) {
  const auto* from = static_cast<const char*>(bytes);
  while (count > 0) {
    // The buffer is written only when full. An append of 3 MiB into an empty buffer writes two
    // full buffers and leaves the third MiB buffered.
    if (buffered_ == kBuffer && !flush(why)) return false;
    const size_t part = std::min(count, kBuffer - buffered_);
    std::memcpy(buffer_.get() + buffered_, from, part);
    buffered_ += part;
    from += part;
    count -= part;
  }
  return true;
}

bool ScratchFile::flush(std::string* why) {
  size_t done = 0;
  while (done < buffered_) {
    const ssize_t n = again_if_interrupted([&] {
      return ::pwrite(fd_, buffer_.get() + done, buffered_ - done,
                      written_ + static_cast<int64_t>(done));
    });
    if (n < 0) {
      say(why, errno);
      return false;
    }
    // A write of zero bytes is reported as no space, so the loop cannot spin forever.
    if (n == 0) {
      say(why, ENOSPC);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // written_ moves only after the whole buffer is out. After a failure both counts stay as they
  // were.
  written_ += static_cast<int64_t>(buffered_);
  buffered_ = 0;
  return true;
}

int64_t ScratchFile::read_at(int64_t offset, void* into, size_t count, std::string* why) const {
  auto* to = static_cast<char*>(into);
  size_t done = 0;
  // Returns fewer than `count` bytes when the flushed end or the end of the file comes first, and
  // 0 when `offset` is at or past written_.
  while (done < count && offset + static_cast<int64_t>(done) < written_) {
    const ssize_t n = again_if_interrupted(
        [&] { return ::pread(fd_, to + done, count - done, offset + static_cast<int64_t>(done)); });
    if (n < 0) {
      say(why, errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

}  // namespace tv
