#include "documents/zip_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "host/interrupt.h"

namespace tv {
namespace {

// The records of the zip format this check reads, by their signatures and fixed sizes.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint64_t kEndSize = 22;
constexpr uint64_t kEntrySize = 46;
constexpr uint64_t kLocalHeaderSize = 30;
constexpr uint64_t kMaxComment = 0xFFFF;
// A workbook's directory holds a few dozen entries; more than this is no directory of ours.
constexpr uint64_t kMaxDirectory = uint64_t{64} << 20;

using Bytes = std::vector<unsigned char>;

uint64_t little_endian(const unsigned char* p, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// Reads `size` bytes at `at`; false, with `*why`, when the file is shorter or cannot be read.
bool read_at(int fd, uint64_t at, uint64_t size, Bytes& into, std::string* why) {
  into.resize(size);
  for (uint64_t done = 0; done < size;) {
    const ssize_t n = again_if_interrupted([&] {
      return ::pread(fd, into.data() + done, size - done, static_cast<off_t>(at + done));
    });
    if (n <= 0) {
      *why = n < 0 ? std::string("it cannot be read back: ") + std::strerror(errno)
                   : "it ends before its last record";
      return false;
    }
    done += static_cast<uint64_t>(n);
  }
  return true;
}

// Where the central directory stands, how long it is and how many entries it holds, and where
// the end record after it begins.
struct Directory {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t entries = 0;
  uint64_t end = 0;
};

// The end record, found where the file ends (after its comment).
std::optional<Directory> find_directory(int fd, uint64_t file_size, std::string* why) {
  if (file_size < kEndSize) {
    *why = "it is too short to be a workbook";
    return std::nullopt;
  }
  const uint64_t tail = std::min(file_size, kEndSize + kMaxComment);
  Bytes bytes;
  if (!read_at(fd, file_size - tail, tail, bytes, why)) return std::nullopt;
  for (uint64_t at = tail - kEndSize + 1; at-- > 0;) {
    const unsigned char* end = bytes.data() + at;
    if (little_endian(end, 4) == kEndSignature &&
        at + kEndSize + little_endian(end + 20, 2) == tail) {
      return Directory{little_endian(end + 16, 4), little_endian(end + 12, 4),
                       little_endian(end + 10, 2), file_size - tail + at};
    }
  }
  *why = "it has no end record where it ends: it was cut short";
  return std::nullopt;
}

// One central directory entry at `p` (inside `size` bytes): its size, its name, and whether its
// local header and data stand inside the file before the directory, as it says.
bool read_entry(int fd, const Directory& d, const unsigned char* p, uint64_t size,
                uint64_t* entry_size, std::string* name, std::string* why) {
  if (size < kEntrySize || little_endian(p, 4) != kEntrySignature) {
    *why = "its central directory is damaged";
    return false;
  }
  const uint64_t name_size = little_endian(p + 28, 2);
  *entry_size = kEntrySize + name_size + little_endian(p + 30, 2) + little_endian(p + 32, 2);
  if (*entry_size > size) {
    *why = "its central directory is damaged";
    return false;
  }
  name->assign(reinterpret_cast<const char*>(p + kEntrySize), name_size);
  const uint64_t compressed = little_endian(p + 20, 4);
  const uint64_t local = little_endian(p + 42, 4);
  Bytes header;
  if (local >= d.offset || d.offset - local < kLocalHeaderSize) {
    *why = "the data of " + *name + " is not where its entry says";
    return false;
  }
  if (!read_at(fd, local, kLocalHeaderSize, header, why)) return false;
  const uint64_t data_at = kLocalHeaderSize + name_size + little_endian(header.data() + 28, 2);
  if (little_endian(header.data(), 4) != kLocalHeaderSignature ||
      little_endian(header.data() + 26, 2) != name_size || d.offset - local < data_at ||
      d.offset - local - data_at < compressed) {
    *why = "the data of " + *name + " is not where its entry says";
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> whole_zip_entries(int fd, std::string* why) {
  why->clear();
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *why = std::string("it cannot be read back: ") + std::strerror(errno);
    return std::nullopt;
  }
  const auto d = find_directory(fd, static_cast<uint64_t>(st.st_size), why);
  if (!d) return std::nullopt;
  if (d->size > kMaxDirectory || d->offset > d->end || d->end - d->offset != d->size) {
    *why = "its central directory is not where its end record says";
    return std::nullopt;
  }
  Bytes directory;
  if (!read_at(fd, d->offset, d->size, directory, why)) return std::nullopt;
  std::vector<std::string> names;
  uint64_t at = 0;
  while (at < d->size) {
    uint64_t entry_size = 0;
    std::string name;
    if (!read_entry(fd, *d, directory.data() + at, d->size - at, &entry_size, &name, why)) {
      return std::nullopt;
    }
    names.push_back(std::move(name));
    at += entry_size;
  }
  if (names.size() != d->entries) {
    *why = "its central directory holds " + std::to_string(names.size()) + " entries of " +
           std::to_string(d->entries);
    return std::nullopt;
  }
  why->clear();
  return names;
}

}  // namespace tv
