// The whole-run fuzz targets: each program run in process on books and keys from the input.

#include <cstdint>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "framework/answers.h"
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

// Runs `profile`'s program with `settings` on the books of `sections` (an input split at
// kSectionMark: the keys or the answers file's text, then the books in run_file_names() order),
// and checks how it ended and that the books are as they were (the password file changed in one
// record at most, and not at all in a run given answers: RENEW is never an answer).
void run_on_books(const ProgramProfile& profile, MainLine main_line,
                  const std::vector<std::string_view>& sections, ScriptedKeys& terminal,
                  const HostSettings& settings) {
  const std::vector<std::string> names = run_file_names();
  MemoryFileSystem books;
  std::map<std::string, std::string> before;
  for (size_t i = 0; i < names.size() && i + 1 < sections.size(); ++i) {
    if (sections[i + 1].empty()) continue;
    books.put(names[i], std::string(sections[i + 1]));
    before[names[i]] = std::string(sections[i + 1]);
  }

  StringSink printer;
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
    if (name == kPasswordFileName && !settings.answers.any()) {
      check_password_file(old->second, *now);
    } else {
      require(*now == old->second, name + " was changed");
    }
  }
}

void run_whole(const ProgramProfile& profile, MainLine main_line, std::string_view data) {
  const std::vector<std::string_view> sections = split(data, kSectionMark);
  ScriptedKeys terminal{std::string(sections[0])};
  run_on_books(profile, main_line, sections, terminal, HostSettings{});
}

// The keyboard of a run given answers: it must never be read.
class UnreadKeyboard : public ScriptedKeys {
 public:
  UnreadKeyboard() : ScriptedKeys("") {}
  int next_key() override {
    read_ = true;
    return ScriptedKeys::next_key();
  }
  bool read() const { return read_; }

 private:
  bool read_ = false;
};

// What an answer read from the file may hold: a name and a value, neither empty, without
// control characters or the spaces and tabs around them.
void check_given_answer(const GivenAnswer& given) {
  for (const std::string* text : {&given.name, &given.value}) {
    require(!text->empty(), "an answer without a name or a value");
    require(text->front() != ' ' && text->front() != '\t' && text->back() != ' ' &&
                text->back() != '\t',
            "an answer keeps the spaces around it: '" + *text + "'");
    for (const char c : *text) {
      const auto byte = static_cast<unsigned char>(c);
      require(byte >= 0x20 && byte != 0x7f, "an answer holds a control character");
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

void run_answered(std::string_view data) {
  if (data.empty()) return;
  const auto choice = static_cast<uint8_t>(data[0]);
  struct Program {
    const ProgramProfile& profile;
    MainLine main_line;
  };
  const Program programs[] = {{spread12::profile(), spread12::main_line},
                              {spread3::profile(), spread3::main_line},
                              {transprt::profile(), transprt::main_line}};
  const Program& program = programs[(choice & 3) % 3];
  const std::vector<std::string_view> sections = split(data.substr(1), kSectionMark);

  constexpr std::string_view kFile = "month-end.answers";
  HostSettings settings;
  NamedAnswers& answers = settings.answers;
  answers.file = kFile;
  try {
    read_answers_text(std::string(sections[0]), answers.file, answers);
  } catch (const HostError& e) {
    require(std::string_view(e.what()).starts_with(std::string(kFile) + ":"),
            "a refused answers file not named with its line: " + std::string(e.what()));
    return;
  }
  for (const GivenAnswer& given : answers.given) check_given_answer(given);
  if (!answers.any()) return;
  if ((choice & 4) != 0) answers.file_not_private = "the answers file may be read by others";
  answers.today = "03/07/86";
  // Answers the program cannot take are refused before anything is opened, as the runner does.
  if (!refused_answers(program.profile, answers).empty()) return;

  UnreadKeyboard keyboard;
  run_on_books(program.profile, program.main_line, sections, keyboard, settings);
  require(!keyboard.read(), "a run given answers read the keyboard");
}

}  // namespace tv::fuzz
