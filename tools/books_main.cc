// tvbooks: writes demo and generated books, checks a folder's books, and dumps a record file to
// see its condition. A host-side tool: it uses the host's files directly.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "checker/check.h"
#include "checker/check_folder.h"
#include "documents/pdf_sink.h"
#include "framework/version.h"
#include "host/core_dumps.h"
#include "host/interrupt.h"
#include "host/settings.h"
#include "tools/dump.h"

namespace {

// The tvbooks command line: main takes the arguments after the program name, forbids core files
// and hands them to run_command, which drops one --force, picks the command by its first word and
// runs it. Commands report trouble by throwing: the local UsageError, IoError and CheckRefused, or
// the books writer's BooksExist and WriteError, which main turns into a message on stderr and exit
// status 2 or 1. Everything a command prints goes to stdout through write_out, and stdout is
// flushed before the status is returned, so a late write failure still fails the run.
constexpr std::string_view kUsage =
    "usage: tvbooks check [DIR] [--system ID] [--year YY] [--json] [--strict]\n"
    "       tvbooks dump FILE LENGTH [FIRST [LAST]]\n"
    "       tvbooks demo DIR [--force]\n"
    "       tvbooks master N DIR [--distinct] [--force]\n"
    "       tvbooks transactions N DIR NAME [--force]\n"
    "       tvbooks pdf IN.PRN OUT.pdf [--paper=PAPER] [--greenbar]\n"
    "       tvbooks --help | --version\n";

// After the one line of a usage error: the full usage comes with --help only.
constexpr std::string_view kTryHelp = "Try \"tvbooks --help\".";

// Printed after kUsage, and only for --help, -h or help; usage errors print one line and kTryHelp
// instead.
constexpr std::string_view kHelp =
    "\n"
    "  check [DIR] [--system ID] [--year YY] [--json] [--strict]\n"
    "      Examines the books in DIR (default: the current folder) before month-end:\n"
    "      SOFFSET, TLYPASS, and for every system and year found (or the ones named)\n"
    "      the Control, Master and transaction files, every record read as the reports\n"
    "      read it. Each fault is one line FILE:RECORD: error|warning: what, and what a\n"
    "      report would do with it (an amount by its account, month and row); then a\n"
    "      summary line a file and a total. --json writes the same as one JSON\n"
    "      document. Only reads: nothing is written or locked. DIR/tallyvane.cfg is\n"
    "      read as the programs read it; one they refuse, and a books file that cannot\n"
    "      be read, is an error of its own. Exit status 0 no errors (warnings\n"
    "      allowed), 1 errors found (or, with --strict, warnings), 2 bad usage, a\n"
    "      folder that cannot be listed, or no books of the system or year named.\n"
    "  dump FILE LENGTH [FIRST [LAST]]\n"
    "      Shows the records of FILE, taken as records of LENGTH bytes (SOFFSET 100,\n"
    "      TLYPASS 29, GCTL 95, GLMS 576, transaction files 87), field by field, and marks\n"
    "      with \"!\" every fault: records that end early, a missing or misplaced CR LF,\n"
    "      Ctrl-Z, NUL and binary bytes, unclosed quotes. FIRST and LAST limit the dump\n"
    "      to those record numbers.\n"
    "  demo DIR [--force]\n"
    "      Writes a small set of books for system AB, year 86 into DIR: SOFFSET (password\n"
    "      gate off, highest drive C), TLYPASS, GCTL86AB, GLMS86AB and the\n"
    "      transaction files JAN86AB1 to DEC86AB1.\n"
    "  master N DIR [--distinct] [--force]\n"
    "      Writes GLMS86AB with N generated accounts and an end record, its GCTL86AB and\n"
    "      SOFFSET into DIR. Their keys repeat (the check warns of it), unless --distinct\n"
    "      gives every account a key of its own, as in a sound chart.\n"
    "  transactions N DIR NAME [--force]\n"
    "      Writes the transaction file NAME (up to 8 letters and digits, e.g. JAN86AB1)\n"
    "      with N generated transactions and an end record into DIR.\n"
    "      demo, master and transactions never replace books: when a file they would\n"
    "      write is in DIR (in any case of letters) they write nothing and name it, exit\n"
    "      status 2. --force replaces the files, each written whole, flushed to the\n"
    "      disk and renamed into place; a run cut short leaves the folder as it was.\n"
    "  pdf IN.PRN OUT.pdf [--paper=PAPER] [--greenbar]\n"
    "      Lays the printer file IN.PRN (every report appended to it) out as the printer\n"
    "      would have printed it, as a PDF that replaces OUT.pdf. PAPER (--paper=PAPER or\n"
    "      --paper PAPER) is fanfold (the default), letter, a4 or legal; --greenbar draws\n"
    "      the bands of computer paper.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage or books\n"
    "that would be replaced (check: see above).\n";

// Statuses main returns: kExitUsage for UsageError, CheckRefused and BooksExist; kExitIo for every
// other caught exception.
constexpr int kExitDone = 0;
constexpr int kExitIo = 1;
constexpr int kExitUsage = 2;
// tvbooks check: errors found in the books.
constexpr int kExitBooksErrors = 1;
// Only the first occurrence is taken out of the arguments by without_force, wherever it stands.
constexpr std::string_view kForce = "--force";
constexpr std::string_view kDistinct = "--distinct";
// The generated books are the same every time.
constexpr uint64_t kGeneratedSeed = 1;

// Upper bounds given to parse_count: N for master and transactions, LENGTH for dump, and FIRST and
// LAST for dump.
constexpr int64_t kMaxCount = 1'000'000'000;
constexpr int64_t kMaxRecordLength = 1'000'000;
constexpr int64_t kMaxRecordNumber = 1'000'000'000'000;
// The dump reads the file this many bytes at a time (whole records).
constexpr int64_t kDumpChunkBytes = int64_t{1} << 20;

// Caught in main: its message, then kTryHelp, exit status 2.
struct UsageError {
  std::string message;
};

// Caught in main: its message alone, exit status 1.
struct IoError {
  std::string message;
};

// The check cannot start: a folder that cannot be listed, no books of the system or year named.
struct CheckRefused {
  std::string message;
};

// A whole number from `low` to `high`, digits only.
int64_t parse_count(std::string_view text, std::string_view what, int64_t low, int64_t high) {
  // Leading signs are refused by hand because from_chars reads a '-' for a signed type; "12x"
  // stops from_chars at 'x' so ptr != end rejects it, while "007" is taken as 7.
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() || ptr != end ||
      value < low || value > high) {
    throw UsageError{std::string(what) + " must be a whole number from " + std::to_string(low) +
                     " to " + std::to_string(high) + ", not \"" + std::string(text) + "\""};
  }
  return value;
}

// Transaction file names are DOS names: 1 to 8 letters and digits.
void check_file_name(std::string_view name) {
  // Empty or longer than 8 fails before the loop; the loop then allows ASCII letters and digits
  // only, either case.
  bool sound = !name.empty() && name.size() <= 8;
  for (char c : name) {
    const bool letter_or_digit =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    sound = sound && letter_or_digit;
  }
  if (!sound) {
    throw UsageError{"NAME must be 1 to 8 letters and digits (e.g. JAN86AB1), not \"" +
                     std::string(name) + "\""};
  }
}

// Every stdout write goes through here, help and check output too, so a short write always ends
// the run with status 1.
void write_out(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    throw IoError{std::string("cannot write the dump: ") + std::strerror(errno)};
  }
}

// Lets a file opened with fopen be closed on every path out of run_dump and run_pdf, thrown ones
// included.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

int run_dump(const std::vector<std::string>& args) {
  // args[0] is "dump" itself, so 3 to 5 elements means FILE LENGTH with up to two record numbers.
  if (args.size() < 3 || args.size() > 5) throw UsageError{"dump takes FILE LENGTH [FIRST [LAST]]"};
  const std::string& path = args[1];
  const int64_t length = parse_count(args[2], "LENGTH", 1, kMaxRecordLength);
  const int64_t first = args.size() > 3 ? parse_count(args[3], "FIRST", 1, kMaxRecordNumber) : 1;
  // LAST's lowest allowed value is FIRST, so a LAST below FIRST is a usage error; without LAST the
  // dump runs to the end of the file.
  const int64_t last =
      args.size() > 4 ? parse_count(args[4], "LAST", first, kMaxRecordNumber) : kMaxRecordNumber;

  std::error_code ec;
  // A path that cannot be examined leaves ec set and counts as no directory; fopen then reports
  // the real reason.
  if (std::filesystem::is_directory(path, ec))
    throw IoError{"cannot dump " + path + ": a directory"};
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw IoError{"cannot open " + path + ": " + std::strerror(errno)};
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    throw IoError{"cannot read " + path + ": " + std::strerror(errno)};
  }
  // The size is taken once, from the end position; it decides where the dump stops, not what a
  // later read returns.
  const int64_t size = std::ftell(file.get());
  if (size < 0) throw IoError{"cannot read " + path + ": " + std::strerror(errno)};
  // The summary comes first, even when FIRST lies past the end and no record follows.
  write_out(tv::books::dump_summary(size, static_cast<int>(length)));

  // Record numbers count from 1: with LENGTH 87 and FIRST 3 the dump starts at byte 174.
  int64_t offset = (first - 1) * length;
  int64_t number = first;
  if (offset >= size) return kExitDone;
  if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
    throw IoError{"cannot read " + path + ": " + std::strerror(errno)};
  }
  // The chunk holds whole records so each one starts at a multiple of LENGTH within it: 1048576 /
  // 87 gives 12052 records a read, and a LENGTH over 1 MiB still gives one record a read.
  const int64_t records_per_chunk = std::max<int64_t>(kDumpChunkBytes / length, 1);
  std::string chunk(static_cast<size_t>(records_per_chunk * length), '\0');
  while (offset < size && number <= last) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
    if (got == 0) {
      if (std::ferror(file.get())) {
        throw IoError{"cannot read " + path + ": " + std::strerror(errno)};
      }
      break;  // the file shrank while it was read
    }
    const std::string_view bytes(chunk.data(), got);
    // The last read may stop inside a record; substr then hands dump_record the shorter tail,
    // which is how a record that ends early reaches it.
    for (size_t at = 0; at < got && number <= last; at += static_cast<size_t>(length)) {
      write_out(tv::books::dump_record(bytes.substr(at, static_cast<size_t>(length)), number,
                                       offset, static_cast<int>(length)));
      offset += length;
      ++number;
    }
  }
  return kExitDone;
}

// options are the arguments after IN and OUT; later options win, so a second --paper replaces the
// first.
tv::PdfLook pdf_look(const std::vector<std::string>& options) {
  tv::PdfLook look;
  constexpr std::string_view kPaper = "--paper";
  for (size_t i = 0; i < options.size(); ++i) {
    const std::string& option = options[i];
    if (option == "--greenbar") {
      look.greenbar = true;
    } else if (option == kPaper || option.rfind(std::string(kPaper) + "=", 0) == 0) {
      // --paper=PAPER or --paper PAPER, as other programs take an option's value.
      std::string value;
      if (option == kPaper) {
        // --paper as the last argument has no value to take, so it is a usage error rather than a
        // read past the end.
        if (i + 1 == options.size()) throw UsageError{"--paper needs a PAPER"};
        value = options[++i];
      } else {
        // Skips "--paper=": "--paper=a4" leaves "a4", "--paper=" leaves an empty value that
        // parse_pdf_paper must refuse.
        value = option.substr(kPaper.size() + 1);
      }
      const auto paper = tv::parse_pdf_paper(value);
      if (!paper)
        throw UsageError{"PAPER must be fanfold, letter, a4 or legal, not \"" + value + "\""};
      look.paper = *paper;
    } else {
      throw UsageError{"unknown pdf option \"" + option + "\""};
    }
  }
  return look;
}

int run_pdf(const std::vector<std::string>& args) {
  if (args.size() < 3) throw UsageError{"pdf takes IN.PRN OUT.pdf [--paper=PAPER] [--greenbar]"};
  const std::string& in_path = args[1];
  // Safe to start at begin() + 3 because fewer than 3 arguments were refused above.
  const tv::PdfLook look = pdf_look({args.begin() + 3, args.end()});
  std::error_code ec;
  // Checked before fopen so a directory is named as such instead of failing later as a read error.
  if (std::filesystem::is_directory(in_path, ec))
    throw IoError{"cannot read " + in_path + ": a directory"};
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(in_path.c_str(), "rb"));
  if (!in) throw IoError{"cannot open " + in_path + ": " + std::strerror(errno)};
  // Ctrl-C ends the rendering through the sink, which then leaves no temporary file behind.
  tv::install_interrupt_handlers();
  tv::PdfSink pdf(args[2], look);
  // The reports appended to a printer file have titles and run dates of their own.
  pdf.describe({.title = "Reports printed to " + std::filesystem::path(in_path).filename().string(),
                .subject = "Printer file " + in_path,
                .creator = "tvbooks (" + std::string(tv::kVersionText) + ")",
                .run_date = "",
                .books = ""});
  // The input is fed to the sink in 1 MiB pieces; the loop ends at the first read that returns
  // nothing, at end of file or on an error told apart just below.
  std::string chunk(static_cast<size_t>(kDumpChunkBytes), '\0');
  while (const size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get())) {
    pdf.write(std::string_view(chunk.data(), got));
  }
  if (std::ferror(in.get())) throw IoError{"cannot read " + in_path + ": " + std::strerror(errno)};
  // Tested before finish so input that never opened the sink, an empty printer file, leaves no PDF
  // and exits 1.
  if (!pdf.opened()) throw IoError{in_path + " is empty: no PDF written"};
  pdf.finish();
  return kExitDone;
}

struct CheckArgs {
  // Without a DIR argument the check looks at the current folder.
  std::string dir = ".";
  tv::books::CheckOptions options;
  bool json = false;
  bool strict = false;  // warnings fail the check too
};

CheckArgs check_args(const std::vector<std::string>& args) {
  CheckArgs parsed;
  bool dir_given = false;
  // A --system or --year with nothing after it falls through to the last branch, as does a second
  // folder name, and both are usage errors.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--json") {
      parsed.json = true;
    } else if (arg == "--strict") {
      parsed.strict = true;
    } else if (arg == "--system" && has_value) {
      parsed.options.system_id = args[++i];
      if (parsed.options.system_id->size() != 2) throw UsageError{"ID must be 2 characters"};
    } else if (arg == "--year" && has_value) {
      parsed.options.year_text = args[++i];
      const std::string& y = *parsed.options.year_text;
      // The cast keeps isdigit defined for bytes above 127; only ASCII-style digits pass, so "8a"
      // or "860" are refused.
      if (y.size() != 2 || !std::isdigit(static_cast<unsigned char>(y[0])) ||
          !std::isdigit(static_cast<unsigned char>(y[1]))) {
        throw UsageError{"YY must be 2 digits, not \"" + y + "\""};
      }
    } else if (!arg.empty() && arg[0] != '-' && !dir_given) {
      parsed.dir = arg;
      dir_given = true;
    } else {
      throw UsageError{"check takes [DIR] [--system ID] [--year YY] [--json] [--strict], not \"" +
                       arg + "\""};
    }
  }
  return parsed;
}

// The folder's file names; a folder that cannot be read is a usage error (exit status 2).
std::vector<std::string> folder_names(const std::string& dir) {
  std::error_code ec;
  std::vector<std::string> names;
  // The error_code forms keep a listing failure from throwing filesystem_error; it is turned into
  // CheckRefused, exit status 2.
  std::filesystem::directory_iterator it(dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  if (ec) throw CheckRefused{"cannot read the folder " + dir + ": " + ec.message()};
  // Sorted so the names, and with them the order the check works in, do not depend on the order
  // the folder lists them.
  std::sort(names.begin(), names.end());
  return names;
}

// The folder's settings file as the programs run there take it: its password addend, or why
// they refuse the file (the check then goes on with the default addend).
void take_folder_settings(const std::string& dir, tv::books::CheckOptions& options) {
  try {
    // Any HostError is kept as the reason the programs would refuse the file; the addend then
    // stays as CheckOptions had it.
    options.password_addend = tv::read_folder_settings(dir).password_addend;
  } catch (const tv::HostError& e) {
    options.settings_refused = e.what();
  }
}

int run_check(const std::vector<std::string>& args) {
  CheckArgs parsed = check_args(args);
  const std::vector<std::string> names = folder_names(parsed.dir);
  // Decided from the listing alone, before the settings are read, so a system or year with no
  // books ends with status 2 and nothing else is read.
  if (auto refused = tv::books::nothing_selected(names, parsed.options, parsed.dir)) {
    throw CheckRefused{*refused};
  }
  take_folder_settings(parsed.dir, parsed.options);
  // The one listing serves both the file access and the check itself, so both see the same set of
  // names.
  tv::books::FolderFileSystem files(parsed.dir, names);
  const tv::books::CheckReport report = tv::books::check_books(files, names, parsed.options);
  write_out(parsed.json ? tv::books::check_json(report) : tv::books::check_text(report));
  // Warnings alone fail only with --strict; both failure cases give status 1.
  const bool failed = report.errors() > 0 || (parsed.strict && report.warnings() > 0);
  return failed ? kExitBooksErrors : kExitDone;
}

// The arguments without a trailing --force, and whether it was given.
std::pair<std::vector<std::string>, tv::books::Existing> without_force(
    std::vector<std::string> args) {
  // Refusing is the default, so demo, master and transactions never replace books without --force.
  auto existing = tv::books::Existing::kRefuse;
  if (const auto at = std::find(args.begin(), args.end(), kForce); at != args.end()) {
    args.erase(at);
    existing = tv::books::Existing::kReplace;
  }
  return {std::move(args), existing};
}

int run_command(const std::vector<std::string>& all_args) {
  const auto [args, existing] = without_force(all_args);
  if (args.empty()) throw UsageError{"no command given"};
  const std::string& command = args[0];
  // The size comparison shows a --force was removed; for any other command, help and version
  // included, that is a usage error.
  if (command != "demo" && command != "master" && command != "transactions" &&
      args.size() != all_args.size()) {
    throw UsageError{"--force belongs to demo, master and transactions"};
  }
  if (command == "--help" || command == "-h" || command == "help") {
    write_out(kUsage);
    write_out(kHelp);
    return kExitDone;
  }
  if (command == "--version" || command == "-V") {
    write_out("tvbooks (" + std::string(tv::kVersionText) + ")\n");
    return kExitDone;
  }
  if (command == "check") return run_check(args);
  if (command == "dump") return run_dump(args);
  if (command == "pdf") return run_pdf(args);
  if (command == "demo") {
    if (args.size() != 2) throw UsageError{"demo takes DIR"};
    tv::books::write_demo(args[1], existing);
    return kExitDone;
  }
  if (command == "master") {
    // A copy, because args is const; --distinct is removed only here, so on any other command it
    // is left in place and refused.
    std::vector<std::string> master_args = args;
    auto keys = tv::books::GeneratedKeys::kRepeated;
    if (const auto at = std::find(master_args.begin(), master_args.end(), kDistinct);
        at != master_args.end()) {
      master_args.erase(at);
      keys = tv::books::GeneratedKeys::kDistinct;
    }
    // After --distinct is gone exactly "master", N and DIR must remain.
    if (master_args.size() != 3) throw UsageError{"master takes N DIR [--distinct]"};
    // N may be 0, which writes books with no generated records.
    const int64_t n = parse_count(master_args[1], "N", 0, kMaxCount);
    tv::books::write_generated_master(n, master_args[2], kGeneratedSeed, existing, keys);
    return kExitDone;
  }
  if (command == "transactions") {
    if (args.size() != 4) throw UsageError{"transactions takes N DIR NAME"};
    const int64_t n = parse_count(args[1], "N", 0, kMaxCount);
    // The name is checked before anything is written, so a bad NAME leaves DIR untouched.
    check_file_name(args[3]);
    tv::books::write_generated_transactions(n, args[2], args[3], kGeneratedSeed, existing);
    return kExitDone;
  }
  throw UsageError{"unknown command \"" + command + "\""};
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0], the program name, is left out, so args[0] is the command.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The check reads the password file: no core file may hold it.
  tv::forbid_core_dumps();
  try {
    if (args.empty()) throw UsageError{"no command given"};
    const int status = run_command(args);
    // Inside the try so output still buffered when a command returns, and failing only now,
    // becomes status 1 like any other write failure.
    if (std::fflush(stdout) != 0) {
      throw IoError{std::string("cannot write the output: ") + std::strerror(errno)};
    }
    return status;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "tvbooks: %s\n%.*s\n", e.message.c_str(),
                 static_cast<int>(kTryHelp.size()), kTryHelp.data());
    return kExitUsage;
  } catch (const CheckRefused& e) {
    std::fprintf(stderr, "tvbooks: %s\n", e.message.c_str());
    return kExitUsage;
  } catch (const tv::books::BooksExist& e) {
    std::fprintf(stderr, "tvbooks: %s\n", e.what());
    return kExitUsage;
  } catch (const IoError& e) {
    std::fprintf(stderr, "tvbooks: %s\n", e.message.c_str());
    return kExitIo;
  } catch (const tv::books::WriteError& e) {
    std::fprintf(stderr, "tvbooks: %s\n", e.what());
    return kExitIo;
  } catch (const tv::RunError& e) {
    std::fprintf(stderr, "tvbooks: a record could not be built (error %s)\n", e.what());
    return kExitIo;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tvbooks: %s\n", e.what());
    return kExitIo;
  }
}
