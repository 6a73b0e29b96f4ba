/*
 * Holds the test files as shared strings in a name-keyed map and gives out files that share those
 * strings, so bytes written through an open file and bytes set by put() are the same. replace()
 * points a name at a new string, and the file's lock then throws FileReplaced. Open files keep
 * references to the system's fail-writes flag and lock hook, so the system must outlive them.
 * ScriptedKeys turns a string into keystrokes and saves one snapshot per screen version.
 */
#include "tests/support/doubles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/text.h"

namespace tv {
namespace {

// Backs the case-insensitive fallback of get() and open(), and their denied-name check.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  return upper_case(a) == upper_case(b);
}

class MemoryFile : public RandomAccessFile {
 public:
  // `current` tells which file the name leads to now.
  MemoryFile(std::shared_ptr<std::string> bytes, std::function<const std::string*()> current,
             const bool& fail_writes, const std::function<void()>& on_lock)
      : bytes_(std::move(bytes)),
        current_(std::move(current)),
        fail_writes_(fail_writes),
        on_lock_(on_lock) {}

  int64_t size() const override { return static_cast<int64_t>(bytes_->size()); }

  size_t read_at(int64_t offset, char* buffer, size_t n) override {
    // A negative offset, or one at or past the end, reads nothing rather than failing.
    if (offset < 0 || offset >= size()) return 0;
    // With 10 bytes, offset 8 and n 5, count is 2.
    const size_t count = std::min(n, bytes_->size() - static_cast<size_t>(offset));
    std::memcpy(buffer, bytes_->data() + offset, count);
    return count;
  }

  bool write_at(int64_t offset, std::string_view bytes, std::string* error) override {
    if (fail_writes_ || offset < 0) {
      if (error != nullptr) *error = "the disk cannot be written";
      return false;
    }
    const auto at = static_cast<size_t>(offset);
    // Writing past the end pads the gap with NULs: with 4 bytes, offset 6 and 3 bytes to write,
    // the string grows to 9 and bytes 4 and 5 are zero.
    if (bytes_->size() < at + bytes.size()) bytes_->resize(at + bytes.size(), '\0');
    bytes_->replace(at, bytes.size(), bytes);
    return true;
  }

  std::unique_ptr<FileLock> lock_exclusive() override {
    // The hook runs before the check, so a hook that calls replace() on this name makes this very
    // lock throw.
    if (on_lock_) on_lock_();
    // get() of the stored name gives the string the name now leads to; after replace() that is a
    // new string, so the pointers differ.
    if (current_() != bytes_.get()) throw FileReplaced("the file was replaced");
    return std::make_unique<FileLock>();
  }

 private:
  const std::shared_ptr<std::string> bytes_;
  const std::function<const std::string*()> current_;
  // References, so fail_writes() and on_lock() reach files opened before they were called.
  const bool& fail_writes_;
  const std::function<void()>& on_lock_;
};

}  // namespace

void MemoryFileSystem::put(std::string name, std::string bytes) {
  // operator[] adds an empty pointer when the name is missing.
  std::shared_ptr<std::string>& file = files_[std::move(name)];
  // Overwrites the shared string itself, so open files read the new bytes.
  if (file) {
    *file = std::move(bytes);
  } else {
    file = std::make_shared<std::string>(std::move(bytes));
  }
}

void MemoryFileSystem::replace(std::string name, std::string bytes) {
  // Only the map's pointer changes; files already open keep the old string.
  files_[std::move(name)] = std::make_shared<std::string>(std::move(bytes));
}

const std::string* MemoryFileSystem::get(std::string_view name) const {
  // An exact match wins; otherwise the first key in map order that matches ignoring case.
  if (const auto it = files_.find(name); it != files_.end()) return it->second.get();
  for (const auto& [key, bytes] : files_) {
    if (same_ignoring_case(key, name)) return bytes.get();
  }
  return nullptr;
}

std::unique_ptr<RandomAccessFile> MemoryFileSystem::open(std::string_view dos_name) {
  // Checked before the lookup, so a denied name throws even when no such file exists.
  for (const std::string& name : denied_) {
    if (same_ignoring_case(name, dos_name)) {
      throw AccessDenied("cannot open " + name + ": " + std::strerror(EACCES));
    }
  }
  auto it = files_.find(dos_name);
  if (it == files_.end()) {
    it = std::find_if(files_.begin(), files_.end(),
                      [&](const auto& entry) { return same_ignoring_case(entry.first, dos_name); });
  }
  // A missing file gives nullptr, not an exception.
  if (it == files_.end()) return nullptr;
  // A file open on the bytes sees later writes like a real one.
  return std::make_unique<MemoryFile>(
      it->second, [this, name = it->first] { return get(name); }, fail_writes_, on_lock_);
}

void ScriptedKeys::before_input(const VirtualScreen& screen) {
  // An unchanged version adds no duplicate snapshot; last_version_ starts at the largest value, so
  // the first screen is kept.
  if (screen.version() == last_version_) return;
  last_version_ = screen.version();
  snapshots_.push_back(ScriptTerminal::snapshot_text(screen));
}

int ScriptedKeys::next_key() {
  if (pos_ >= keys_.size()) return kEndOfInput;
  const char c = keys_[pos_++];
  // "a\r\nb" gives 'a', kEnter, 'b', then kEndOfInput; a lone "\r" or "\n" is also one kEnter.
  if (c == '\r') {
    if (pos_ < keys_.size() && keys_[pos_] == '\n') ++pos_;
    return kEnter;
  }
  if (c == '\n') return kEnter;
  // Through unsigned char, so bytes above 127 come back as 128 to 255, not as negative keys.
  return static_cast<unsigned char>(c);
}

}  // namespace tv
