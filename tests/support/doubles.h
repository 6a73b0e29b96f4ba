#ifndef TALLYVANE_TESTS_SUPPORT_DOUBLES_H_
#define TALLYVANE_TESTS_SUPPORT_DOUBLES_H_

// The host's test doubles: a printer that keeps every byte, books held in memory and keystrokes
// from a string. The tests, the fuzz targets and the benchmarks run the programs on these
// instead of a printer, a disk and a keyboard; the programs themselves never see them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/byte_sink.h"
#include "host/file_system.h"
#include "host/terminal.h"

namespace tv {

// Keeps every byte: the printer of the tests.
using StringSink = BufferSink;

// Files held in memory, keyed by the DOS name as given (drive prefix included, exact case
// first, then case-insensitive): the file system of the tests.
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem() = default;
  // A copy would share the files' bytes with the original.
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;
  MemoryFileSystem(MemoryFileSystem&&) = default;
  // Writes the file of `name` in place (creating it when missing): files open on it see it.
  void put(std::string name, std::string bytes);
  // Puts a new file under `name`, as another program that renames a file into its place does:
  // files open on the old one keep reading it, and their lock_exclusive() throws FileReplaced.
  void replace(std::string name, std::string bytes);
  const std::string* get(std::string_view name) const;
  std::unique_ptr<RandomAccessFile> open(std::string_view dos_name) override;
  // Makes every later write_at fail (a disk that cannot be written at the moment).
  void fail_writes(bool on) { fail_writes_ = on; }
  // Runs `hook` each time a file is locked: what another run did just before it let go.
  void on_lock(std::function<void()> hook) { on_lock_ = std::move(hook); }
  // Makes open() of `name` throw AccessDenied, as a file or folder the run may not read does.
  void deny(std::string name) { denied_.push_back(std::move(name)); }

 private:
  // Each name's file; a file open on it holds it too, so a replaced file lives on for it.
  std::map<std::string, std::shared_ptr<std::string>, std::less<>> files_;
  bool fail_writes_ = false;
  std::function<void()> on_lock_;
  std::vector<std::string> denied_;
};

// Keystrokes from a string, no display: for tests of the framework and the reports. Records
// every snapshot-worthy screen like the script mode does.
class ScriptedKeys : public Terminal {
 public:
  explicit ScriptedKeys(std::string keys) : keys_(std::move(keys)) {}
  void screen_changed(const VirtualScreen&) override {}
  void before_input(const VirtualScreen& screen) override;
  int next_key() override;
  void finish(const VirtualScreen& screen) override { before_input(screen); }
  // Every screen shown at a wait for input, as script-mode snapshot text.
  const std::vector<std::string>& snapshots() const { return snapshots_; }

 private:
  std::string keys_;
  size_t pos_ = 0;
  uint64_t last_version_ = ~uint64_t{0};
  std::vector<std::string> snapshots_;
};

}  // namespace tv

#endif  // TALLYVANE_TESTS_SUPPORT_DOUBLES_H_
