// The whole-run fuzz targets: each program run in process on books and keys from the input.

#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "framework/error_trap.h"
#include "framework/run_state.h"
#include "fuzz/target_checks.h"
#include "fuzz/targets.h"
#include "host/byte_sink.h"
#include "host/settings.h"
#include "records/books_format.h"
#include "runner/run_on_host.h"
#include "spread12/menu.h"
#include "spread12/profile.h"
#include "spread3/menu.h"
#include "spread3/profile.h"
#include "tests/support/doubles.h"
#include "transprt/menu.h"
#include "transprt/profile.h"

namespace tv::fuzz {

// ---- Whole runs ----

std::vector<std::string> run_file_names() {
  return {std::string(ledger::kParameterFileName), std::string(ledger::kPasswordFileName),
          ledger::control_file_name("86", "AB"), ledger::master_file_name("86", "AB"),
          ledger::transaction_file_name("JAN", "86", "AB", "1")};
}

namespace {

using ledger::kPasswordFileName;
constexpr auto kPasswordRecordLength = static_cast<size_t>(ledger::kPasswordRecordLength);

// Standard error of a run in process: the host's messages, kept to be checked.
class CapturedErrors {
 public:
  CapturedErrors() : saved_(std::cerr.rdbuf(captured_.rdbuf())) {}
  ~CapturedErrors() { std::cerr.rdbuf(saved_); }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;
  std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* saved_;
};

// A changed password file differs from the old one within one record only.
void check_password_file(const std::string& before, const std::string& after) {
  if (before == after) return;
  require(after.size() >= before.size(), "the password file was shortened");
  size_t first = 0;
  while (first < before.size() && before[first] == after[first]) ++first;
  size_t last = after.size() - 1;
  while (last < before.size() && last > first && before[last] == after[last]) --last;
  require(first / kPasswordRecordLength == last / kPasswordRecordLength,
          "the password file changed in more than one record");
}

void run_whole(const ProgramProfile& profile, MainLine main_line, std::string_view data) {
  std::vector<std::string_view> sections;
  while (true) {
    const size_t mark = data.find(kSectionMark);
    sections.push_back(data.substr(0, mark));
    if (mark == std::string_view::npos) break;
    data.remove_prefix(mark + kSectionMark.size());
  }
  const std::vector<std::string> names = run_file_names();
  MemoryFileSystem books;
  std::map<std::string, std::string> before;
  for (size_t i = 0; i < names.size() && i + 1 < sections.size(); ++i) {
    if (sections[i + 1].empty()) continue;
    books.put(names[i], std::string(sections[i + 1]));
    before[names[i]] = std::string(sections[i + 1]);
  }

  ScriptedKeys terminal{std::string(sections[0])};
  StringSink printer;
  const HostSettings settings;
  int status = -1;
  std::string errors;
  {
    const CapturedErrors captured;
    status = run_program_on(profile, HostParts{terminal, books, printer, settings}, main_line);
    errors = captured.text();
  }

  require(status >= kExitNormal && status <= kExitHost, "exit status " + std::to_string(status));
  if (status == kExitHost) require(!errors.empty(), "a host failure without a message");
  // The run's last words: the printer and the screen as the run left it.
  const std::string shown =
      printer.bytes() + (terminal.snapshots().empty() ? "" : terminal.snapshots().back());
  if (status == kExitTrap) {
    require(shown.find(" has occurred in line no. ") != std::string::npos,
            "exit status 2 without the trap report");
  }
  if (status == kExitAbnormal) {
    require(shown.find(profile.abnormal_end_line) != std::string::npos ||
                shown.find(kEndOfJobLine) != std::string::npos,
            "exit status 1 without its end line");
  }
  for (const std::string& name : names) {
    const std::string* now = books.get(name);
    const auto old = before.find(name);
    if (old == before.end()) {
      require(now == nullptr, name + " was created");
      continue;
    }
    require(now != nullptr, name + " disappeared");
    if (name == kPasswordFileName) {
      check_password_file(old->second, *now);
    } else {
      require(*now == old->second, name + " was changed");
    }
  }
}

}  // namespace

void run_spread12(std::string_view data) {
  run_whole(spread12::profile(), spread12::main_line, data);
}

void run_spread3(std::string_view data) {
  run_whole(spread3::profile(), spread3::main_line, data);
}

void run_transprt(std::string_view data) {
  run_whole(transprt::profile(), transprt::main_line, data);
}

}  // namespace tv::fuzz
