/*
 * Splits the argument list into name and value pairs and builds the help text. split_options walks
 * the arguments once, in order. The help and version spellings become bare names. The flags take
 * "yes" or the text after "=". The options listed as taking a value take it after "=" or from the
 * next argument, which is then skipped. Anything else, and any argument after "--", ends the run
 * with a UsageError. usage_text only returns text and parses nothing.
 */
#include "host/command_line.h"

#include <string_view>

namespace tv {
namespace {

// The options that are flags: given alone they say yes; "=yes" and "=no" say it out.
constexpr std::string_view kGreenbarOption = "--pdf-greenbar";
constexpr std::string_view kQuietOption = "--quiet";

}  // namespace

std::vector<Option> split_options(const std::vector<std::string>& args) {
  // The options that need a value; a name that is neither here nor a flag is an unknown option or
  // an operand.
  static const char* const kWithValue[] = {"--printer", "--screen", "--drive",  "--settings",
                                           "--answers", "--answer", "--export", "--pdf-paper",
                                           "--wait",    "--share"};
  std::vector<Option> options;
  // Set by "--"; from then on the first argument met throws, so a "--" that ends the list is
  // accepted.
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended) {
      throw UsageError("unexpected argument \"" + arg + "\" (the program takes only options)");
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.push_back({"--help", {}});
      continue;
    }
    if (arg == "--version" || arg == "-V") {
      options.push_back({"--version", {}});
      continue;
    }
    // The short spelling becomes the long name with "yes", so later code sees one name for both.
    if (arg == "-q") {
      options.push_back({std::string(kQuietOption), "yes"});
      continue;
    }
    // The name is the text before the first "=", or the whole argument when there is none:
    // "--drive=A=/x" gives "--drive" and the value "A=/x".
    const auto eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    if (name == kGreenbarOption || name == kQuietOption) {
      // The text after "=" is kept as given and is not checked here, so "--quiet=maybe" passes
      // this loop.
      options.push_back({name, eq == std::string::npos ? "yes" : arg.substr(eq + 1)});
      continue;
    }
    bool known = false;
    // Names are compared whole, so a shortened "--print" is not known.
    for (const char* k : kWithValue) known = known || name == k;
    if (!known) {
      // An argument that starts with "-", a lone "-" too, is an unknown option; any other is an
      // operand.
      if (arg.rfind("-", 0) == 0) throw UsageError("unknown option " + arg);
      throw UsageError("unexpected argument \"" + arg + "\" (the program takes only options)");
    }
    // "--printer=" keeps an empty value rather than taking the next argument.
    if (eq != std::string::npos) {
      options.push_back({name, arg.substr(eq + 1)});
    } else if (i + 1 < args.size()) {
      // The next argument is taken even when it starts with "-": "--printer -" gives "-", standard
      // output.
      options.push_back({name, args[++i]});
    } else {
      // Reached only when a value option is the last argument.
      throw UsageError("option " + name + " needs a value");
    }
  }
  return options;
}

std::string usage_text(const std::string& program) {
  // The text ends with a newline; program is used only after "usage:".
  return "usage: " + program +
         " [options]\n"
         "  --printer TARGET  where printed reports go: a file (appended to; default\n"
         "                    PRINTER.PRN), - for standard output, |COMMAND,\n"
         "                    pdf:FILE, the report laid out as a PDF that replaces FILE,\n"
         "                    or none, no printer at all (a file called none: ./none)\n"
         "  --screen TARGET   when standard input is not a terminal: where the screen\n"
         "                    snapshots go: a file, - (standard output, the default) or none\n"
         "  --drive X=DIR     the directory of drive X (A to H); repeatable\n"
         "  --export FILE.xlsx, --export FILE.csv (or xlsx:FILE, csv:FILE)\n"
         "                    the report also as a workbook or comma separated values,\n"
         "                    exact to the cent, replacing FILE when the report is whole;\n"
         "                    the format from the name's ending, or from the prefix\n"
         "  --pdf-paper PAPER with a pdf: printer, the paper: fanfold (the default),\n"
         "                    letter, a4 or legal, in either case\n"
         "  --pdf-greenbar    with a pdf: printer, the pale bands of computer paper;\n"
         "                    --pdf-greenbar=no leaves them off\n"
         "  -q, --quiet       a run that succeeds says nothing on standard output or\n"
         "                    standard error; a failure still says its one line\n"
         "  --wait SECONDS    the longest to wait for a printer file another report holds\n"
         "                    (0 to 86400, or forever); unattended and script runs wait\n"
         "                    600 by default, a terminal run as long as it takes\n"
         "  --share group     the printer file, PDF and export made are writable by their\n"
         "                    group (--share umask: as the umask makes them, the default)\n"
         "  --settings FILE   read settings from FILE instead of ./tallyvane.cfg\n"
         "  --answers FILE    an unattended run: the named answers in FILE (name = value\n"
         "                    lines); the keyboard is never read, every pause passes\n"
         "  --answer NAME=VALUE  one named answer; repeatable, overrides the file\n"
         "  -h, --help        show this text\n"
         "  -V, --version     show the version\n"
         "  --                end of the options\n"
         "Settings file lines: key = value, with the keys printer, screen, drive.A to\n"
         "drive.H, password_addend (0 to 255), pdf_paper (fanfold, letter, a4 or legal),\n"
         "pdf_greenbar (yes or no), export (as --export), quiet (yes or no),\n"
         "wait (SECONDS or forever) and share (group or umask); # starts a comment\n"
         "line. Options override the file. ./tallyvane.cfg is read only when it is\n"
         "yours (or root's) and no one else may write it.\n"
         "The names each program asks are listed under ANSWERS in its man page. A\n"
         "password is taken only from an answers file of yours that no one else may\n"
         "read (chmod 600).\n"
         "Exit status: 0 normal end, 1 abnormal end, 2 error trap, 3 host failure.\n";
}

}  // namespace tv
