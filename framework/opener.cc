#include "framework/opener.h"

#include <array>
#include <optional>
#include <string>

#include "base/text.h"
#include "framework/error_trap.h"
#include "host/file_system.h"

namespace tv {
namespace {

constexpr std::string_view kNotFoundBefore = "File ";
constexpr std::string_view kNotFoundAfter = " not found on your system drives.";
constexpr std::string_view kOpenedBefore = "Opened file ";
constexpr std::string_view kOpenedAfter = " successfully.";

// The parameter and password files are opened without a word to the operator. The endings are
// matched in exact case: all capitals or all small letters, never mixed.
constexpr std::array<std::string_view, 6> kSilentEndings = {"OFFSETFL", "offsetfl", "OFFSET",
                                                            "offset",   "PASS",     "pass"};

bool opens_silently(std::string_view name) {
  for (std::string_view ending : kSilentEndings) {
    if (name.ends_with(ending)) return true;
  }
  return false;
}

// A bare name comes partly from what the operator typed or from a data file (a system ID). A
// name that holds a drive colon or a path character could reach outside the drive it is tried
// on, so it is never handed to the file system: every try with it simply finds nothing.
bool is_plain_file_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ':' || c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// The last drive to try: the installation's highest drive, or H when it is unknown or no drive
// letter at all.
char last_drive(std::string_view highest_drive) {
  if (highest_drive.size() == 1) {
    char d = highest_drive[0];
    if (d >= 'a' && d <= 'h') d = static_cast<char>(d - 'a' + 'A');
    if (d >= 'A' && d <= 'H') return d;
  }
  return 'H';
}

// A drive whose folder or file the run may not read is no reason to stop looking on the next
// drives; the first such refusal is kept for when the file is found nowhere.
bool try_open(Run& run, int file_number, const std::string& name, int record_length,
              std::optional<AccessDenied>& denied) {
  try {
    return run.files.open_if_found(file_number, name, record_length);
  } catch (const AccessDenied& e) {
    if (!denied) denied = e;
    return false;
  }
}

}  // namespace

std::optional<std::string> open_on_drives(Run& run, int file_number, int record_length,
                                          std::string_view bare_name) {
  const std::string bare(bare_name);
  std::optional<std::string> opened;
  std::optional<AccessDenied> denied;
  if (is_plain_file_name(bare)) {
    // A try that finds nothing goes on to the next drive instead of stopping the run.
    if (try_open(run, file_number, bare, record_length, denied)) {
      opened = bare;
    } else {
      const char last = last_drive(run.highest_drive);
      for (char drive = 'A'; drive <= last; ++drive) {
        std::string name = std::string(1, drive) + ":" + bare;
        if (try_open(run, file_number, name, record_length, denied)) {
          opened = std::move(name);
          break;
        }
      }
    }
  }

  // The operator is told why the books could not be read rather than that they are missing.
  if (!opened && denied) throw *denied;
  if (!opened) {
    // Standard error also says which folders the drives stood for: the screen's line alone
    // leaves the operator guessing where the file was expected.
    std::string note =
        std::string(kNotFoundBefore) + printable_excerpt(bare) + std::string(kNotFoundAfter);
    if (const std::string where = run.files.drives_searched(last_drive(run.highest_drive));
        !where.empty()) {
      note += " " + where;
      run.ending_says_where = true;
    }
    note_ending(run, note);
    run.out.text(kNotFoundBefore);
    run.out.text(bare);
    run.out.line(kNotFoundAfter);
    return opened;
  }

  // The success line belongs on the screen even while a report prints.
  const bool printing = run.out.device() == Device::kPrinter;
  if (printing) run.out.select_console();
  if (!opens_silently(*opened) && !run.open_messages_off) {
    run.out.text(kOpenedBefore);
    run.out.text(*opened);
    run.out.line(kOpenedAfter);
  }
  if (printing) run.out.select_printer();
  return opened;
}

}  // namespace tv
