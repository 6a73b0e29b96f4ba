#ifndef TALLYVANE_HOST_SETTINGS_H_
#define TALLYVANE_HOST_SETTINGS_H_

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "host/command_line.h"
#include "host/export_target.h"
#include "host/file_sharing.h"
#include "host/printer_target.h"
#include "host/setting_values.h"

namespace tv {

// A settings file is a few lines: anything larger, or not a regular file, is refused.
inline constexpr size_t kMaxSettingsFileBytes = size_t{64} * 1024;

// The scramble addend of the password file when nothing else is set.
inline constexpr int kDefaultPasswordAddend = 77;

// The wait of a run no one watches (given answers, or in script mode) when neither --wait nor
// the settings say: ten minutes. Long enough for another report to finish printing (a million
// accounts with a workbook take a few minutes), short enough that a month-end job behind a
// report left waiting at a question is mailed about the same evening. A terminal run waits as
// long as it takes, its operator seeing why.
inline constexpr std::chrono::seconds kUnattendedPrinterWait{600};

// The key-table entries (20 bytes each) a run holds in memory at once unless told otherwise.
inline constexpr int64_t kKeyTableEntriesHeld = int64_t{1} << 20;

// Where a named answer was given.
enum class AnswerSource {
  kCommandLine,  // --answer NAME=VALUE: anyone may read it in the list of processes
  kAnswersFile,  // a line of the --answers file
};

// One named answer of an unattended run, as given.
struct GivenAnswer {
  std::string name;
  std::string value;
  AnswerSource source = AnswerSource::kCommandLine;
};

// The named answers of an unattended run (--answers FILE, --answer NAME=VALUE): a run given any
// answer never reads the keyboard. Which names a program asks, and what their values mean, is the
// program's to say; here they are only read.
struct NamedAnswers {
  // In the order given, the file's first; an --answer replaces the file's answers of its name.
  std::vector<GivenAnswer> given;
  std::string file;  // the --answers FILE, for messages; empty when none was given
  // Empty when the answers file belongs to the user running the program and no one else may
  // read or write it (a password may stand in it); else why not, with the fix.
  std::string file_not_private;
  std::string today;  // the host's date as MM/DD/YY when the answers were read
  bool any() const { return !given.empty(); }
};

// What the host is told by options and the settings file; the same for all three programs.
struct HostSettings {
  PrinterTarget printer = PrinterFile{"PRINTER.PRN"};  // made once, where it is read
  std::string screen = "-";             // script-mode snapshots: file path, "-" or "none"
  std::array<std::string, 8> drives{};  // directories of drives A to H; empty when unmapped
  int password_addend = kDefaultPasswordAddend;
  NamedAnswers answers;
  std::optional<ExportTarget> export_target;  // --export: the report as a table too
  // --quiet: a run that succeeds says nothing on standard output or standard error (the
  // screen snapshots that would go to standard output are not written); a failure still says
  // its one line.
  bool quiet = false;
  // --wait: how long the run waits for a printer file another report holds; unset, the run's
  // kind decides (kUnattendedPrinterWait, or as long as it takes at a terminal).
  std::optional<PrinterWait> wait;
  FileSharing share = FileSharing::kUmask;  // --share: who else may write the files made
  // The most key-table entries the sorted pass holds in memory at once: a chart of more
  // accounts is sorted a range of keys at a time (ledger/account_sequence.h). No option sets
  // it; tests make it small.
  int64_t key_table_entries = kKeyTableEntriesHeld;
  bool show_help = false;
  bool show_version = false;
};

// Reads the options (--printer, --screen, --drive X=DIR, --export TARGET (export_target.h),
// --pdf-paper PAPER, --pdf-greenbar or --pdf-greenbar=yes|no, --quiet or -q (or =yes|no),
// --wait SECONDS|forever, --share group|umask, --settings FILE, --answers FILE, --answer
// NAME=VALUE (repeatable), --help or -h, --version or -V; "--" ends them and nothing may follow
// it, for the programs take no operands) and the settings file (the --settings file, or
// tallyvane.cfg in the current directory when present). `args` are the options without the
// program name. Options override the file. Words a value chooses from are taken in either case.
// Throws UsageError naming the option on a command line it cannot take, HostError naming the
// file and line on anything malformed or unknown in a file (a control character in a key or value
// included); refuses printer and screen both "-" (with --quiet, a screen of "-" is none). The
// current directory's tallyvane.cfg may be a shared books folder's: it is read only when it belongs
// to the user running the program or to root and neither its group nor others may write it;
// otherwise HostError says why and how to put it right. The
// --settings file is the operator's own choice and is read whoever owns it. The --answers file
// has the settings file's syntax, each key the name of an answer; `listing` may repeat.
HostSettings parse_settings(const std::vector<std::string>& args);

// The settings of the file a program run in `folder` reads when given no --settings (FOLDER's
// tallyvane.cfg), read by the rule for that file: only a regular file of at most
// kMaxSettingsFileBytes that belongs to the user running this or to root and that neither its
// group nor others may write. The defaults when there is no such file. Throws HostError, as a
// program would refuse it, on anything else (a FIFO or a device is never read).
HostSettings read_folder_settings(const std::string& folder);

// Parses settings-file text; `file_name` is used in messages. Applies onto `settings`: a pdf_paper
// or pdf_greenbar line sets the look of the PDF printer target given in the text or already
// in `settings`.
void apply_settings_text(const std::string& text, const std::string& file_name,
                         HostSettings& settings);

// Parses the text of an answers file (`file_name` is used in messages): appends each `name =
// value` line to `answers.given` in order. Throws HostError naming the file and line on anything
// malformed, as the settings file's reader does, and on a name without a value.
void read_answers_text(const std::string& text, const std::string& file_name,
                       NamedAnswers& answers);

// The file a screen target writes into; empty for standard output and for none.
std::string screen_target_file(std::string_view target);

}  // namespace tv

#endif  // TALLYVANE_HOST_SETTINGS_H_
