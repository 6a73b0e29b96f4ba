#include "host/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "base/error.h"
#include "base/text.h"
#include "host/command_line.h"
#include "host/setting_values.h"

namespace tv {
namespace {

constexpr const char* kDefaultSettingsFile = "tallyvane.cfg";
constexpr int kDriveCount = 8;
constexpr int kMaxAddend = 255;

// A settings file may name a printer command, which runs as the operator: the file found in
// the current folder, a books folder others share, is read only when no one else could have
// written it.
constexpr std::string_view kFolderFileRule =
    ": a settings file found in the current folder is read only when it belongs to you (or root) "
    "and no one else may write it, for its printer command runs as you; ";
constexpr std::string_view kFixOwner = "remove it, or give your own file with --settings FILE";
constexpr std::string_view kFixModeBefore = "run chmod go-w ";
constexpr std::string_view kFixModeAfter = ", or give your own file with --settings FILE";
constexpr std::string_view kControlCharacter = " holds a control character (byte ";

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// "A" to "H" in either case -> 0 to 7; -1 otherwise.
int drive_index(std::string_view letter) {
  if (letter.size() != 1) return -1;
  const char c = letter[0];
  if (c >= 'A' && c <= 'H') return c - 'A';
  if (c >= 'a' && c <= 'h') return c - 'a';
  return -1;
}

// Where each drive's directory came from, for the message when it does not exist.
using DriveSources = std::array<std::string, kDriveCount>;

// The settings while they are read. The printer target stays text until the settings file and
// the options are all read, for its PDF look may be given before or after it.
struct Reading {
  HostSettings settings;
  std::string printer;
  PdfPaper pdf_paper = PdfPaper::kFanfold;
  bool pdf_greenbar = false;
  DriveSources sources;
};

// Reads on from settings already made.
Reading reading_of(const HostSettings& settings) {
  Reading reading;
  reading.settings = settings;
  reading.printer = printer_target_text(settings.printer);
  if (settings.export_target) reading.pdf_paper = settings.export_target->paper;
  if (const auto* pdf = std::get_if<PdfFile>(&settings.printer)) {
    reading.pdf_paper = pdf->paper;
    reading.pdf_greenbar = pdf->greenbar;
  }
  return reading;
}

// The settings read, with the printer target made once, here.
HostSettings finished(Reading reading) {
  reading.settings.printer =
      parse_printer_target(reading.printer, reading.pdf_paper, reading.pdf_greenbar);
  // The workbook's sheets print on the paper named, whatever the printer is.
  if (reading.settings.export_target) reading.settings.export_target->paper = reading.pdf_paper;
  return std::move(reading.settings);
}

// A setting whose value is one of a few forms, given by the settings file's `key` and, when it
// has one, by the `option`; `wants` says the forms in its messages.
struct ValueSetting {
  std::string_view key;
  std::string_view option;
  std::string_view wants;
};
constexpr std::array<ValueSetting, 7> kValueSettings = {{
    {"export", "--export", kExportTargetForms},
    {"pdf_paper", "--pdf-paper", "fanfold, letter, a4 or legal"},
    {"pdf_greenbar", "--pdf-greenbar", "yes or no"},
    {"quiet", "--quiet", "yes or no"},
    {"wait", "--wait", "a whole number of seconds from 0 to 86400, or forever"},
    {"share", "--share", "group or umask"},
    {"password_addend", "", "a whole number from 0 to 255"},
}};

const ValueSetting* value_setting(std::string_view name, bool by_option) {
  for (const ValueSetting& setting : kValueSettings) {
    if ((by_option ? setting.option : setting.key) == name && !name.empty()) return &setting;
  }
  return nullptr;
}

// Takes `value` for the value setting `key`; false when it is none of the setting's forms.
bool take_value(std::string_view key, const std::string& value, Reading& reading) {
  HostSettings& settings = reading.settings;
  if (key == "export") {
    const auto target = parse_export_target(value);
    if (target) settings.export_target = *target;
    return target.has_value();
  }
  if (key == "pdf_paper") {
    const auto paper = parse_pdf_paper(value);
    if (paper) reading.pdf_paper = *paper;
    return paper.has_value();
  }
  if (key == "wait") {
    const auto wait = parse_printer_wait(value);
    if (wait) settings.wait = *wait;
    return wait.has_value();
  }
  if (key == "share") {
    const auto share = parse_file_sharing(value);
    if (share) settings.share = *share;
    return share.has_value();
  }
  if (key == "password_addend") {
    const auto addend = parse_whole_number(value, kMaxAddend);
    if (addend) settings.password_addend = *addend;
    return addend.has_value();
  }
  const auto yes = parse_yes_no(value);
  if (yes) (key == "quiet" ? settings.quiet : reading.pdf_greenbar) = *yes;
  return yes.has_value();
}

// Applies one `key = value`; returns an empty text, or what is wrong with it.
std::string apply_key(const std::string& key, const std::string& value, Reading& reading,
                      int* drive_set) {
  HostSettings& settings = reading.settings;
  *drive_set = -1;
  if (value.empty()) return "no value for \"" + key + "\"";
  if (key == "printer") {
    if (value == "|") return "the printer target \"|\" names no command";
    if (value == "pdf:") return "the printer target \"pdf:\" names no file";
    reading.printer = value;
  } else if (key == "screen") {
    settings.screen = value;
  } else if (const ValueSetting* setting = value_setting(key, false)) {
    if (!take_value(key, value, reading)) {
      return key + " must be " + std::string(setting->wants) + ", not \"" + value + "\"";
    }
  } else if (key.rfind("drive.", 0) == 0 && drive_index(key.substr(6)) >= 0) {
    const int d = drive_index(key.substr(6));
    settings.drives[d] = value;
    *drive_set = d;
  } else {
    return "unknown key \"" + key + "\"";
  }
  return {};
}

// The first byte of `text` below a space, or DEL; nothing when it has none. Such a byte would
// cut a file name short or hide in a printer command.
std::optional<unsigned char> control_character(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return u;
  }
  return std::nullopt;
}

std::string byte_text(unsigned char byte) {
  constexpr std::string_view kHex = "0123456789abcdef";
  return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0xf];
}

// Takes one `key = value` of a file; returns an empty text, or what is wrong with it.
using TakeLine = std::function<std::string(const std::string& key, const std::string& value,
                                           const std::string& where)>;

// Reads the `key = value` lines of a settings or answers file, each handed to `take`.
void read_lines(const std::string& text, const std::string& file_name, const TakeLine& take) {
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    const std::string line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::string where = file_name + ":" + std::to_string(line_no) + ": ";
    const auto eq = line.find('=');
    if (eq == std::string::npos) throw HostError(where + "expected \"key = value\"");
    const std::string key = trim(std::string_view(line).substr(0, eq));
    const std::string value = trim(std::string_view(line).substr(eq + 1));
    if (key.empty()) throw HostError(where + "expected \"key = value\"");
    // Spaces and tabs around the key, "=" and the value are layout; inside them, a control
    // character is refused rather than carried into a file name or a command.
    if (const auto byte = control_character(key)) {
      throw HostError(where + "the key" + std::string(kControlCharacter) + byte_text(*byte) + ")");
    }
    if (const auto byte = control_character(value)) {
      throw HostError(where + "the value of \"" + key + "\"" + std::string(kControlCharacter) +
                      byte_text(*byte) + ")");
    }
    if (const std::string problem = take(key, value, where); !problem.empty()) {
      throw HostError(where + problem);
    }
  }
}

void apply_text(const std::string& text, const std::string& file_name, Reading& reading) {
  read_lines(text, file_name,
             [&reading](const std::string& key, const std::string& value,
                        const std::string& where) -> std::string {
               int drive = -1;
               std::string problem = apply_key(key, value, reading, &drive);
               if (drive >= 0) reading.sources[drive] = where;
               return problem;
             });
}

// Closes the settings file on every way out of reading it.
struct SettingsDescriptor {
  explicit SettingsDescriptor(int descriptor) : fd(descriptor) {}
  ~SettingsDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  SettingsDescriptor(const SettingsDescriptor&) = delete;
  SettingsDescriptor& operator=(const SettingsDescriptor&) = delete;
  const int fd;
};

// Who put the settings file where it is read from.
enum class SettingsSource {
  kNamedByOperator,       // --settings FILE: the operator's own choice
  kFoundInCurrentFolder,  // tallyvane.cfg, where anyone who may write the folder may put one
  kAnswersFile,           // --answers FILE: the operator's own, read whoever owns it
};

// Empty when the file opened as `st` may be trusted from the current folder; else why not.
// The descriptor's own status is checked, so a file swapped in after the check is not read.
std::string untrusted_because(const std::string& path, const struct stat& st) {
  const uid_t me = ::geteuid();
  if (st.st_uid != me && st.st_uid != 0) {
    return "belongs to user " + std::to_string(st.st_uid) + ", not to you (user " +
           std::to_string(me) + ")" + std::string(kFolderFileRule) + std::string(kFixOwner);
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    const char* who = (st.st_mode & S_IWOTH) != 0 ? "anyone" : "its group";
    return std::string("may be written by ") + who + std::string(kFolderFileRule) +
           std::string(kFixModeBefore) + path + std::string(kFixModeAfter);
  }
  return {};
}

// Reads the whole file; false when it does not exist. Only a regular file of at most
// kMaxSettingsFileBytes is read: a device that never ends, a FIFO that would wait for a writer
// or a directory is refused by name before a byte of it is read. A file found in the current
// folder is read only when it belongs to the operator or root and no one else may write it.
bool read_file(const std::string& path, SettingsSource source, std::string* text,
               struct stat* status = nullptr) {
  const auto refuse = [&](const std::string& why) -> bool {
    const char* kind =
        source == SettingsSource::kAnswersFile ? "the answers file " : "the settings file ";
    throw HostError(kind + path + " " + why);
  };
  const SettingsDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.fd < 0) {
    if (errno == ENOENT) return false;
    return refuse(std::string("cannot be read: ") + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0)
    return refuse(std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return refuse("is not a regular file");
  if (source == SettingsSource::kFoundInCurrentFolder) {
    if (const std::string why = untrusted_because(path, st); !why.empty()) return refuse(why);
  }
  const std::string too_large =
      "is larger than " + std::to_string(kMaxSettingsFileBytes / 1024) + " KiB";
  if (static_cast<uint64_t>(st.st_size) > kMaxSettingsFileBytes) return refuse(too_large);
  // One byte more than allowed shows a file that grew after it was looked at.
  std::string bytes(kMaxSettingsFileBytes + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > kMaxSettingsFileBytes) return refuse(too_large);
  bytes.resize(got);
  *text = std::move(bytes);
  if (status != nullptr) *status = st;
  return true;
}

// Empty when `path` is a directory; else why it cannot serve as a drive.
std::string directory_problem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? "" : "is not a directory";
  if (errno == ENOENT || errno == ENOTDIR) return "does not exist";
  return std::string("cannot be reached: ") + std::strerror(errno);
}

// Applies one option over what the settings file said.
void apply_option(const Option& o, Reading& reading) {
  if (o.value.empty() && o.name != "--help" && o.name != "--version") {
    throw UsageError("option " + o.name + " needs a value");
  }
  if (o.name == "--printer") {
    if (o.value == "|") throw UsageError("option --printer: \"|\" names no command");
    if (o.value == "pdf:") throw UsageError("option --printer: \"pdf:\" names no file");
    reading.printer = o.value;
  } else if (o.name == "--screen") {
    reading.settings.screen = o.value;
  } else if (const ValueSetting* setting = value_setting(o.name, true)) {
    if (!take_value(setting->key, o.value, reading)) {
      throw UsageError("option " + o.name + " wants " + std::string(setting->wants) + ", not \"" +
                       o.value + "\"");
    }
  } else if (o.name == "--drive") {
    const auto eq = o.value.find('=');
    const int d = eq == std::string::npos ? -1 : drive_index(o.value.substr(0, eq));
    if (d < 0 || eq + 1 >= o.value.size()) {
      throw UsageError("option --drive wants X=DIR with X a drive letter from A to H, not \"" +
                       o.value + "\"");
    }
    reading.settings.drives[d] = o.value.substr(eq + 1);
    reading.sources[d] = "option --drive: ";
  }
}

// Every mapped drive is a directory there.
void check_drives(const Reading& reading) {
  const auto& drives = reading.settings.drives;
  for (int d = 0; d < kDriveCount; ++d) {
    if (drives[d].empty()) continue;
    if (const std::string problem = directory_problem(drives[d]); !problem.empty()) {
      throw HostError(reading.sources[d] + "the directory " + drives[d] + " of drive " +
                      std::string(1, static_cast<char>('A' + d)) + " " + problem);
    }
  }
}

// A password may stand only in an answers file that no one else may read or change: its mode
// is 0600 or stricter and it belongs to the user running the program, as other programs keep
// their password files. Empty when so; else why not, with the fix.
std::string not_private_because(const std::string& path, const struct stat& st) {
  const uid_t me = ::geteuid();
  if (st.st_uid != me) {
    return "the answers file " + path + " belongs to user " + std::to_string(st.st_uid) +
           ", not to you (user " + std::to_string(me) +
           "): a password is taken only from your own answers file; copy it to a file of yours "
           "and run chmod 600 on it";
  }
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    const char* who = (st.st_mode & S_IRWXO) != 0 ? "others" : "its group";
    return "the answers file " + path + " may be read or written by " + who +
           ": a password is taken only from a file no one else may read; run chmod 600 " + path;
  }
  return {};
}

// The host's date as MM/DD/YY, for an answer of "today".
std::string today_text() {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  if (::localtime_r(&now, &local) == nullptr) return {};
  char text[16];
  if (std::strftime(text, sizeof text, "%m/%d/%y", &local) == 0) return {};
  return text;
}

// Reads the --answers file, then the --answer options over it: an option replaces the file's
// answers of its name (every listing of the file when it is a listing).
NamedAnswers read_answers(const std::vector<Option>& options) {
  NamedAnswers answers;
  std::vector<GivenAnswer> from_options;
  for (const Option& o : options) {
    if (o.name == "--answers") answers.file = o.value;
    if (o.name != "--answer") continue;
    const auto eq = o.value.find('=');
    const std::string name = trim(std::string_view(o.value).substr(0, eq));
    const std::string value =
        eq == std::string::npos ? std::string() : trim(std::string_view(o.value).substr(eq + 1));
    if (name.empty() || value.empty()) {
      throw UsageError("option --answer wants NAME=VALUE, not \"" + o.value + "\"");
    }
    from_options.push_back({name, value, AnswerSource::kCommandLine});
  }
  if (!answers.file.empty()) {
    std::string text;
    struct stat st {};
    if (!read_file(answers.file, SettingsSource::kAnswersFile, &text, &st)) {
      throw HostError("the answers file " + answers.file + " does not exist");
    }
    answers.file_not_private = not_private_because(answers.file, st);
    read_answers_text(text, answers.file, answers);
  }
  for (const GivenAnswer& option : from_options) {
    std::erase_if(answers.given, [&option](const GivenAnswer& a) {
      return a.name == option.name && a.source == AnswerSource::kAnswersFile;
    });
  }
  answers.given.insert(answers.given.end(), from_options.begin(), from_options.end());
  if (answers.any()) answers.today = today_text();
  return answers;
}

}  // namespace

void read_answers_text(const std::string& text, const std::string& file_name,
                       NamedAnswers& answers) {
  read_lines(text, file_name,
             [&answers](const std::string& key, const std::string& value,
                        const std::string&) -> std::string {
               if (value.empty()) return "no value for \"" + key + "\"";
               answers.given.push_back({key, value, AnswerSource::kAnswersFile});
               return {};
             });
}

void apply_settings_text(const std::string& text, const std::string& file_name,
                         HostSettings& settings) {
  Reading reading = reading_of(settings);
  apply_text(text, file_name, reading);
  settings = finished(std::move(reading));
}

HostSettings read_folder_settings(const std::string& folder) {
  const std::string path = folder + "/" + kDefaultSettingsFile;
  Reading reading = reading_of(HostSettings{});
  std::string text;
  if (read_file(path, SettingsSource::kFoundInCurrentFolder, &text)) {
    apply_text(text, path, reading);
  }
  return finished(std::move(reading));
}

HostSettings parse_settings(const std::vector<std::string>& args) {
  Reading reading = reading_of(HostSettings{});
  HostSettings& settings = reading.settings;
  const std::vector<Option> options = split_options(args);
  std::string settings_file;
  for (const Option& o : options) {
    if (o.name == "--help") settings.show_help = true;
    if (o.name == "--version") settings.show_version = true;
    if (o.name == "--settings") settings_file = o.value;
  }
  if (settings.show_help || settings.show_version) return finished(std::move(reading));

  std::string text;
  if (!settings_file.empty()) {
    if (!read_file(settings_file, SettingsSource::kNamedByOperator, &text)) {
      throw HostError("the settings file " + settings_file + " does not exist");
    }
    apply_text(text, settings_file, reading);
  } else if (read_file(kDefaultSettingsFile, SettingsSource::kFoundInCurrentFolder, &text)) {
    apply_text(text, kDefaultSettingsFile, reading);
  }
  for (const Option& o : options) apply_option(o, reading);
  check_drives(reading);
  settings.answers = read_answers(options);
  // A quiet run writes nothing on standard output but a report sent there.
  if (settings.quiet && settings.screen == "-") settings.screen = "none";
  if (reading.printer == kStandardOutputTarget && settings.screen == "-") {
    throw HostError(
        "the printer and the screen snapshots cannot both go to standard output: give "
        "--screen a file or none, or --printer another target");
  }
  return finished(std::move(reading));
}

std::string screen_target_file(std::string_view target) {
  if (target == "-" || target == "none") return {};
  return std::string(target);
}

}  // namespace tv
