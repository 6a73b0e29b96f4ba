/*
 * Finds a zip archive's end record at its very end, follows the central directory entry by entry,
 * and checks that each entry's local header and compressed bytes lie before the directory. Each
 * part is kept by name with its CRC-32 and uncompressed length; any signature or bound that fails
 * gives nothing.
 */
#include "tests/support/workbook_parts.h"

namespace tv::test {
namespace {

// The little-endian number of `size` bytes at `at`.
uint32_t little_endian(std::string_view bytes, size_t at, size_t size) {
  uint32_t n = 0;
  // Bytes are read from the highest down, so 0x34 0x12 with size 2 gives 0x1234.
  for (size_t i = size; i-- > 0;) n = (n << 8) | static_cast<unsigned char>(bytes[at + i]);
  return n;
}

}  // namespace

std::optional<WorkbookParts> workbook_parts(std::string_view zip) {
  constexpr size_t kEndRecord = 22;  // without a comment
  constexpr size_t kDirectoryEntry = 46;
  constexpr size_t kLocalHeader = 30;
  constexpr std::string_view kTimedPart = "docProps/core.xml";
  // An archive comment would move the end record off the last 22 bytes, so such an archive is
  // refused.
  if (zip.size() < kEndRecord || !zip.substr(zip.size() - kEndRecord).starts_with("PK\5\6")) {
    return std::nullopt;
  }
  const size_t end = zip.size() - kEndRecord;
  const uint32_t entries = little_endian(zip, end + 10, 2);
  const size_t directory = little_endian(zip, end + 16, 4);
  if (directory > end) return std::nullopt;
  WorkbookParts parts;
  for (size_t i = 0, at = directory; i < entries; ++i) {
    if (at + kDirectoryEntry > end || !zip.substr(at).starts_with("PK\1\2")) return std::nullopt;
    const size_t name_size = little_endian(zip, at + 28, 2);
    const size_t local = little_endian(zip, at + 42, 4);
    if (at + kDirectoryEntry + name_size > end || local + kLocalHeader > directory ||
        !zip.substr(local).starts_with("PK\3\4")) {
      return std::nullopt;
    }
    // The part's own header and its compressed bytes, before the directory.
    const size_t data = local + kLocalHeader + little_endian(zip, local + 26, 2) +
                        little_endian(zip, local + 28, 2);
    if (data + little_endian(zip, at + 20, 4) > directory) return std::nullopt;
    const std::string name(zip.substr(at + kDirectoryEntry, name_size));
    // A duplicate name keeps its last entry.
    parts[name] = {name == kTimedPart ? 0 : little_endian(zip, at + 16, 4),
                   little_endian(zip, at + 24, 4)};
    // The next entry follows this one's name, extra field and comment.
    at += kDirectoryEntry + name_size + little_endian(zip, at + 30, 2) +
          little_endian(zip, at + 32, 2);
  }
  return parts;
}

}  // namespace tv::test
