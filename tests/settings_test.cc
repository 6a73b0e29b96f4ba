/*
 * Tests how parse_settings builds HostSettings from an optional settings file and from
 * command-line options that override it. The file is tallyvane.cfg in the current folder or the
 * one named with --settings. Each SettingsTest case runs in its own scratch folder made current,
 * so files written there are the ones found. error_of turns a thrown HostError into its message,
 * letting tables of bad files and bad options check that each error names its file and line or its
 * option. Further cases cover who may own or write the settings file, control characters, a size
 * cap, the answers file, and how printer, screen and export texts are read.
 */
#include "host/settings.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// User and group id taken on by the child process that reads a settings file as someone else; the
// expected refusal message names it as user 65534.
constexpr uid_t kOtherUser = 65534;  // nobody

}  // namespace

// A printer target in a failed check, as the operator would have typed it, with its look.
void PrintTo(const PrinterTarget& target, std::ostream* os) {
  *os << '"' << printer_target_text(target) << '"';
  // Only a PDF target carries a look, so only its paper (as its enum number) and greenbar follow
  // the text. gtest finds this PrintTo by argument-dependent lookup, so it lives in namespace tv
  // outside the unnamed namespace.
  if (const auto* pdf = std::get_if<PdfFile>(&target)) {
    *os << " paper " << static_cast<int>(pdf->paper) << (pdf->greenbar ? " greenbar" : "");
  }
}

namespace {

// Runs each test in a scratch current directory, where a tallyvane.cfg may be put.
class SettingsTest : public ::testing::Test {
 protected:
  // Creates books/c so that drive settings have existing directories to name, then enters the
  // scratch root. TearDown restores the old folder before deleting the root, so the process is
  // never left inside a removed directory.
  void SetUp() override {
    root_ = test::make_scratch_dir("tv-settings");
    fs::create_directories(root_ / "books" / "c");
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }
  // The file is the test's own and only its owner may write it, whatever the umask.
  void write(const std::string& name, const std::string& text) {
    // An ofstream cannot open a read-only file for writing, so the file is removed first. The 0644
    // mode set after it replaces whatever mode a case gave.
    fs::remove(root_ / name);  // a read-only one of an earlier case included
    std::ofstream(root_ / name, std::ios::binary) << text;
    fs::permissions(root_ / name, fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::others_read);
  }
  // Absolute path under the scratch root, for drive settings that must name an existing directory.
  std::string dir(const std::string& sub) const { return (root_ / sub).string(); }

  fs::path root_;
  fs::path old_cwd_;
};

// The message of the HostError that parse_settings throws, or "" when it does not throw.
std::string error_of(const std::vector<std::string>& args) {
  try {
    parse_settings(args);
  } catch (const HostError& e) {
    return e.what();
  }
  return "";
}

TEST_F(SettingsTest, NoOptionsAndNoFileGiveTheDefaults) {
  const HostSettings s = parse_settings({});
  // With neither file nor options, the printer is the file PRINTER.PRN, the screen goes to "-",
  // and no drive is mapped.
  EXPECT_EQ(s.printer, PrinterTarget(PrinterFile{"PRINTER.PRN"}));
  EXPECT_EQ(s.screen, "-");
  EXPECT_EQ(s.password_addend, kDefaultPasswordAddend);
  for (const std::string& d : s.drives) EXPECT_EQ(d, "");
  EXPECT_FALSE(s.show_help);
}

TEST_F(SettingsTest, TheFileIsReadAndOptionsOverrideIt) {
  // Mixes CR LF and LF endings, a comment, a blank line and padding around key and value. The
  // padding and line end must be trimmed from the printer value, and drive letters are taken in
  // either case.
  write("tallyvane.cfg",
        "# the books live in books/\r\n"
        "\n"
        "   printer = |lpr -P office  \r\n"
        "screen=none\n"
        "drive.c = " +
            dir("books/c") +
            "\n"
            "drive.b = " +
            dir("books") +
            "\n"
            "drive.A = " +
            dir("books") +
            "\n"
            "password_addend = 0\n");
  const HostSettings from_file = parse_settings({});
  EXPECT_EQ(from_file.printer, PrinterTarget(PrinterCommand{"lpr -P office"}));
  EXPECT_EQ(from_file.screen, "none");
  // drives is indexed from A, so A is 0 and C is 2, and each directory is stored as written.
  EXPECT_EQ(from_file.drives[0], dir("books"));
  EXPECT_EQ(from_file.drives[2], dir("books/c"));
  EXPECT_EQ(from_file.password_addend, 0);
  EXPECT_EQ(error_of({}), "");

  // Options override entry by entry: drive C changes, and drive H (index 7) is added.
  const HostSettings s = parse_settings({"--printer", "out.prn", "--screen=shots.txt", "--drive",
                                         "c=" + dir("books"), "--drive", "H=" + dir("books/c")});
  EXPECT_EQ(s.printer, PrinterTarget(PrinterFile{"out.prn"}));
  EXPECT_EQ(s.screen, "shots.txt");
  EXPECT_EQ(s.drives[2], dir("books"));
  EXPECT_EQ(s.drives[7], dir("books/c"));
  EXPECT_EQ(s.drives[0], dir("books"));  // from the file, not overridden
}

TEST_F(SettingsTest, ASettingsOptionReplacesTheDefaultFile) {
  write("tallyvane.cfg", "nonsense\n");
  write("other.cfg", "password_addend = 255\n");
  EXPECT_EQ(parse_settings({"--settings", "other.cfg"}).password_addend, 255);
  EXPECT_NE(error_of({}).find("tallyvane.cfg:1:"), std::string::npos);
}

TEST_F(SettingsTest, HelpAndVersionNeedNothingElse) {
  // The broken default file stops neither help nor version, even with a trailing "--".
  write("tallyvane.cfg", "nonsense\n");
  EXPECT_TRUE(parse_settings({"--help"}).show_help);
  EXPECT_TRUE(parse_settings({"-h"}).show_help);
  EXPECT_TRUE(parse_settings({"--version"}).show_version);
  EXPECT_TRUE(parse_settings({"-V"}).show_version);
  EXPECT_TRUE(parse_settings({"-V", "--"}).show_version);
  EXPECT_NE(usage_text("spread3").find("usage: spread3"), std::string::npos);
}

TEST_F(SettingsTest, ThePdfPaperAndGreenbarAreReadFromTheFile) {
  // With no file, a PDF printer gets fanfold paper without greenbar.
  EXPECT_EQ(parse_settings({"--printer", "pdf:out.pdf"}).printer,
            PrinterTarget(PdfFile{"out.pdf", PdfPaper::kFanfold, false}));
  const std::pair<const char*, PdfPaper> papers[] = {{"fanfold", PdfPaper::kFanfold},
                                                     {"letter", PdfPaper::kLetter},
                                                     {"a4", PdfPaper::kA4},
                                                     {"legal", PdfPaper::kLegal}};
  for (const auto& [name, paper] : papers) {
    // Each paper name is written with greenbar on, and the PDF target must carry both.
    write("my.cfg",
          std::string("printer = pdf:out.pdf\npdf_paper = ") + name + "\npdf_greenbar = yes\n");
    EXPECT_EQ(parse_settings({"--settings", "my.cfg"}).printer,
              PrinterTarget(PdfFile{"out.pdf", paper, true}))
        << name;
  }
}

TEST_F(SettingsTest, ThePdfPaperAndGreenbarOptionsOverrideTheFile) {
  // The file gives the paper before its printer line and greenbar after it, so the look must apply
  // in either order. Each case's options then apply on top.
  write("tallyvane.cfg", "pdf_paper = a4\nprinter = pdf:r.pdf\npdf_greenbar = yes\n");
  struct Case {
    std::vector<std::string> args;
    PdfPaper paper;
    bool greenbar;
  } const cases[] = {
      {{}, PdfPaper::kA4, true},
      {{"--pdf-paper", "letter"}, PdfPaper::kLetter, true},
      {{"--pdf-paper=legal", "--pdf-greenbar=no"}, PdfPaper::kLegal, false},
      {{"--pdf-greenbar=no", "--pdf-greenbar"}, PdfPaper::kA4, true},  // the last one counts
      {{"--pdf-paper", "fanfold", "--pdf-greenbar=yes", "--"}, PdfPaper::kFanfold, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(parse_settings(c.args).printer, PrinterTarget(PdfFile{"r.pdf", c.paper, c.greenbar}));
  }
  // The look is the PDF's wherever the target is given: before or after it, in the file or not.
  write("tallyvane.cfg", "pdf_greenbar = no\n");
  // The options give the look before --printer and the file says no greenbar, yet the options win
  // and apply to the PDF named after them.
  EXPECT_EQ(
      parse_settings({"--pdf-greenbar", "--pdf-paper=legal", "--printer", "pdf:x.pdf"}).printer,
      PrinterTarget(PdfFile{"x.pdf", PdfPaper::kLegal, true}));
  // A look without a PDF target changes nothing of another target.
  EXPECT_EQ(parse_settings({"--pdf-paper=legal", "--printer", "x.prn"}).printer,
            PrinterTarget(PrinterFile{"x.prn"}));
}

// The export target from the settings file, overridden by the option; none without either.
TEST_F(SettingsTest, ExportTargetFromTheFileOrTheOption) {
  EXPECT_FALSE(parse_settings({}).export_target);
  write("tallyvane.cfg", "export = xlsx:month end.xlsx\n");
  // A prefixed name keeps its spaces and the rest of the text as the file; the paper defaults to
  // fanfold.
  EXPECT_EQ(parse_settings({}).export_target,
            (ExportTarget{TableFormat::kXlsx, "month end.xlsx", PdfPaper::kFanfold}));
  EXPECT_EQ(parse_settings({"--export", "csv:out/r.csv"}).export_target,
            (ExportTarget{TableFormat::kCsv, "out/r.csv", PdfPaper::kFanfold}));
  // The format from the name's ending, in the file as in the option.
  write("tallyvane.cfg", "export = Month End.XLSX\n");
  // With no prefix, the format comes from the ending regardless of case, and the name keeps its
  // own case.
  EXPECT_EQ(parse_settings({}).export_target,
            (ExportTarget{TableFormat::kXlsx, "Month End.XLSX", PdfPaper::kFanfold}));
  EXPECT_EQ(parse_settings({"--export", "out/r.csv"}).export_target,
            (ExportTarget{TableFormat::kCsv, "out/r.csv", PdfPaper::kFanfold}));
  // The workbook prints on the paper named, whatever the printer, the file's or the option's.
  write("tallyvane.cfg", "pdf_paper = legal\nexport = r.xlsx\n");
  EXPECT_EQ(parse_settings({}).export_target->paper, PdfPaper::kLegal);
  EXPECT_EQ(parse_settings({"--pdf-paper", "A4"}).export_target->paper, PdfPaper::kA4);
  // A PDF printer on the command line with no paper option leaves the file's legal paper on the
  // export.
  EXPECT_EQ(parse_settings({"--export", "x.xlsx", "--printer", "pdf:r.pdf"}).export_target->paper,
            PdfPaper::kLegal);
}

// apply_settings_text works on existing settings. A paper line changes the PDF target already
// present and keeps its greenbar, and a later printer line replaces the target with another kind.
TEST(ApplySettingsTextTest, APdfLookAppliesToTheTargetAlreadySet) {
  HostSettings settings;
  settings.printer = PdfFile{"r.pdf", PdfPaper::kA4, true};
  apply_settings_text("pdf_paper = letter\npassword_addend = 9\n", "my.cfg", settings);
  EXPECT_EQ(settings.printer, PrinterTarget(PdfFile{"r.pdf", PdfPaper::kLetter, true}));
  EXPECT_EQ(settings.password_addend, 9);
  apply_settings_text("printer = |lp\n", "my.cfg", settings);
  EXPECT_EQ(settings.printer, PrinterTarget(PrinterCommand{"lp"}));
}

TEST_F(SettingsTest, BadSettingsFilesNameTheFileAndTheLine) {
  // Keys are matched with case, so "Printer" is unknown, and drive letters stop at H, so "drive.I"
  // is unknown. password_addend must lie in 0 to 255, and line numbers count from 1 with comment
  // and blank lines included.
  struct Case {
    const char* text;
    const char* message_part;
  } const cases[] = {
      {"colour = red\n", "my.cfg:1: unknown key \"colour\""},
      {"# fine\n\nprinter\n", "my.cfg:3: expected \"key = value\""},
      {"= value\n", "my.cfg:1: expected"},
      {"printer =\n", "my.cfg:1: no value for \"printer\""},
      {"printer = |\n", "my.cfg:1: the printer target \"|\" names no command"},
      {"password_addend = 256\n", "my.cfg:1: password_addend must be"},
      {"password_addend = -1\n", "my.cfg:1: password_addend must be"},
      {"password_addend = 7x\n", "my.cfg:1: password_addend must be"},
      {"drive.I = /tmp\n", "my.cfg:1: unknown key \"drive.I\""},
      {"drive. = /tmp\n", "my.cfg:1: unknown key"},
      {"Printer = x\n", "my.cfg:1: unknown key \"Printer\""},
      {"\n\ndrive.B = /no/such/dir\n",
       "my.cfg:3: the directory /no/such/dir of drive B does not exist"},
      {"screen = -\nprinter = -\n", "cannot both go to standard output"},
      {"pdf_paper = a5\n", "my.cfg:1: pdf_paper must be fanfold, letter, a4 or legal"},
      {"pdf_paper = A 4\n", "my.cfg:1: pdf_paper must be"},
      {"quiet = maybe\n", "my.cfg:1: quiet must be yes or no, not \"maybe\""},
      {"wait = 86401\n", "my.cfg:1: wait must be a whole number of seconds from 0 to 86400"},
      {"wait = 1.5\n", "my.cfg:1: wait must be"},
      {"wait = -1\n", "my.cfg:1: wait must be"},
      {"share = world\n", "my.cfg:1: share must be group or umask, not \"world\""},
      {"pdf_greenbar = 1\n", "my.cfg:1: pdf_greenbar must be yes or no"},
      {"printer = pdf:\n", "my.cfg:1: the printer target \"pdf:\" names no file"},
      {"export = csv:\n",
       "my.cfg:1: export must be FILE.xlsx, FILE.csv, xlsx:FILE or csv:FILE, not \"csv:\""},
      {"export = report.txt\n", "my.cfg:1: export must be FILE.xlsx, FILE.csv, xlsx:FILE or"},
  };
  // Each text is written to my.cfg and read by name. Only part of the message is checked, so the
  // cases can name the file, line and cause without the full wording.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write("my.cfg", c.text);
    const std::string message = error_of({"--settings", "my.cfg"});
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
  }
}

// The answers file has the settings file's lines; an --answer replaces the file's answers of
// its name (every listing), and a listing repeats in order. Whether a password may stand in the
// file is kept with it: only its owner may read or write it.
TEST_F(SettingsTest, AnswersComeFromTheFileAndTheOptionsOverIt) {
  // The options name system and listing, so every file line with either name is dropped, both
  // listings included. This leaves date and year from the file, followed by the two options in the
  // order given.
  write("a.answers",
        "# month end\nsystem = AB\nlisting = 7\n\nlisting = 8/2\ndate = today\nyear=86\n");
  const HostSettings s =
      parse_settings({"--answers", "a.answers", "--answer", "system=XY", "--answer=listing=3"});
  std::vector<std::string> given;
  for (const GivenAnswer& a : s.answers.given) {
    given.push_back(a.name + "=" + a.value +
                    (a.source == AnswerSource::kCommandLine ? " (option)" : ""));
  }
  EXPECT_EQ(given, (std::vector<std::string>{"date=today", "year=86", "system=XY (option)",
                                             "listing=3 (option)"}));
  // write() leaves the file at 0644, so it is flagged as not private. The flag is text kept with
  // the answers, not a thrown error.
  EXPECT_NE(s.answers.file_not_private.find("a.answers may be read or written by others"),
            std::string::npos)
      << s.answers.file_not_private;
  EXPECT_EQ(s.answers.today.size(), 8u);  // MM/DD/YY

  // At 0600 the flag is empty, and with no --answers nothing is given.
  fs::permissions(root_ / "a.answers", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(parse_settings({"--answers", "a.answers"}).answers.file_not_private, "");
  EXPECT_FALSE(parse_settings({}).answers.any());

  struct Case {
    std::vector<std::string> args;
    std::string file;
    const char* message_part;
  } const cases[] = {
      {{"--answers", "none.answers"}, "", "the answers file none.answers does not exist"},
      {{"--answers", "b.answers"}, "system\n", "b.answers:1: expected \"key = value\""},
      {{"--answers", "b.answers"}, "\ndate =\n", "b.answers:2: no value for \"date\""},
      {{"--answer", "system"}, "", "option --answer wants NAME=VALUE, not \"system\""},
      {{"--answer", "=AB"}, "", "option --answer wants NAME=VALUE"},
      {{"--answer"}, "", "option --answer needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message_part);
    // b.answers is written only by cases that give text, so none.answers never exists.
    if (!c.file.empty()) write("b.answers", c.file);
    const std::string message = error_of(c.args);
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
  }
}

TEST_F(SettingsTest, BadOptionsAreRefusedWithTheirName) {
  // A value comes either as the next argument or after "=", and an empty value after "=" counts as
  // missing. --pdf-greenbar and -q take no separate argument, so a following "no" or "yes" is an
  // operand, and operands are refused.
  struct Case {
    std::vector<std::string> args;
    const char* message_part;
  } const cases[] = {
      {{"--colour"}, "unknown option --colour"},
      {{"report"}, "unexpected argument \"report\""},
      {{"--printer"}, "option --printer needs a value"},
      {{"--printer="}, "option --printer needs a value"},
      {{"--printer", "|"}, "names no command"},
      {{"--printer", "pdf:"}, "option --printer: \"pdf:\" names no file"},
      {{"--drive", "C"}, "option --drive wants X=DIR"},
      {{"--drive", "J=/tmp"}, "option --drive wants X=DIR"},
      {{"--drive", "C="}, "option --drive wants X=DIR"},
      {{"--drive", "c=/no/such/dir"}, "the directory /no/such/dir of drive C does not exist"},
      {{"--settings", "missing.cfg"}, "the settings file missing.cfg does not exist"},
      {{"--printer", "-"}, "cannot both go to standard output"},
      {{"--settings", "/dev/zero"}, "the settings file /dev/zero is not a regular file"},
      {{"--settings", "."}, "the settings file . is not a regular file"},
      {{"--drive", "c=/dev/null"}, "the directory /dev/null of drive C is not a directory"},
      {{"--pdf-paper", "a5"}, "option --pdf-paper wants fanfold, letter, a4 or legal, not \"a5\""},
      {{"--pdf-paper"}, "option --pdf-paper needs a value"},
      {{"--pdf-greenbar=1"}, "option --pdf-greenbar wants yes or no, not \"1\""},
      {{"--pdf-greenbar="}, "option --pdf-greenbar needs a value"},
      {{"--pdf-greenbar", "no"}, "unexpected argument \"no\""},
      {{"--export", "xls:r.xls"},
       "option --export wants FILE.xlsx, FILE.csv, xlsx:FILE or csv:FILE, not \"xls:r.xls\""},
      {{"--export=xlsx:"}, "option --export wants FILE.xlsx, FILE.csv, xlsx:FILE or csv:FILE"},
      {{"--export", "report"}, "option --export wants FILE.xlsx, FILE.csv, xlsx:FILE or csv:"},
      {{"--export"}, "option --export needs a value"},
      {{"--quiet=sometimes"}, "option --quiet wants yes or no, not \"sometimes\""},
      {{"-q", "yes"}, "unexpected argument \"yes\""},
      {{"--wait", "ten"},
       "option --wait wants a whole number of seconds from 0 to 86400, or forever"},
      {{"--wait"}, "option --wait needs a value"},
      {{"--share", "others"}, "option --share wants group or umask, not \"others\""},
      // "--" ends the options; the programs take no operands, so nothing may follow it.
      {{"--", "report"}, "unexpected argument \"report\""},
      {{"--printer", "x.prn", "--", "--screen", "none"}, "unexpected argument \"--screen\""},
      {{"-v"}, "unknown option -v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const std::string message = error_of(c.args);
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
  }
  // The printer may use standard output once the screen goes elsewhere; only both on "-" is
  // refused.
  EXPECT_EQ(error_of({"--printer", "-", "--screen", "none"}), "");
}

// Another user who may write into a shared books folder must not choose the printer command
// of whoever runs a report there.
TEST_F(SettingsTest, TheFoldersFileIsReadOnlyWhenNoOneElseMayWriteIt) {
  // 0644 and 0400 are read. 0620, 0402 and 0777 are refused with a message that starts with the
  // cause, and when both group and others may write, "anyone" is reported.
  const struct {
    fs::perms mode;
    const char* refusal;  // "" when the file is read
  } cases[] = {
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
           fs::perms::others_read,
       ""},
      {fs::perms::owner_read, ""},
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write,
       "the settings file tallyvane.cfg may be written by its group: "},
      {fs::perms::owner_read | fs::perms::others_write,
       "the settings file tallyvane.cfg may be written by anyone: "},
      {fs::perms::all, "the settings file tallyvane.cfg may be written by anyone: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Rewriting resets the file to 0644 and its printer line before each case's mode is applied.
    write("tallyvane.cfg", "printer = |touch ran\n");
    fs::permissions(root_ / "tallyvane.cfg", c.mode);
    const std::string message = error_of({});
    if (*c.refusal == '\0') {
      EXPECT_EQ(message, "");
      EXPECT_EQ(parse_settings({}).printer, PrinterTarget(PrinterCommand{"touch ran"}));
    } else {
      EXPECT_EQ(message.find(c.refusal), 0U) << message;
      EXPECT_NE(message.find("chmod go-w tallyvane.cfg"), std::string::npos) << message;
      EXPECT_NE(message.find("--settings FILE"), std::string::npos) << message;
    }
    // Named with --settings, the file is the operator's own choice.
    EXPECT_EQ(parse_settings({"--settings", "tallyvane.cfg"}).printer,
              PrinterTarget(PrinterCommand{"touch ran"}));
  }
}

// The exit status of `check` run in a child process as the other user; 100 when that user
// cannot be taken on.
int as_other_user(const std::function<bool()>& check) {
  // The child drops supplementary groups, then the group, then the user; setgid has to come before
  // setuid, as a process that gave up root can no longer change its group. _exit ends the child
  // without running the forked copy's exit handlers.
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) {
      ::_exit(100);
    }
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  // -1 covers a failed fork, a failed wait and a child ended by a signal, so it never matches 0, 1
  // or 100.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(SettingsTest, TheFoldersFileMustBeTheUsersOwnOrRoots) {
  // Only root can give the file to another user and then switch to that user.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  write("tallyvane.cfg", "printer = |touch ran\n");
  // Opens the scratch folder as 0755 so the other user can enter it and read the 0644 file.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  const auto reads_the_command = [] {
    try {
      return parse_settings({}).printer == PrinterTarget(PrinterCommand{"touch ran"});
    } catch (const HostError&) {
      return false;
    }
  };
  // Root's own file serves every user; a user's own file serves that user.
  EXPECT_EQ(as_other_user(reads_the_command), 0);
  ASSERT_EQ(::chown((root_ / "tallyvane.cfg").c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(as_other_user(reads_the_command), 0);
  // Another user's file, though no one else may write it, serves no one else.
  EXPECT_EQ(error_of({}),
            "the settings file tallyvane.cfg belongs to user 65534, not to you "
            "(user 0): a settings file found in the current folder is read only "
            "when it belongs to you (or root) and no one else may write it, for "
            "its printer command runs as you; remove it, or give your own file "
            "with --settings FILE");
  EXPECT_EQ(parse_settings({"--settings", "tallyvane.cfg"}).printer,
            PrinterTarget(PrinterCommand{"touch ran"}));
}

// A control character would cut a file name short at the host ("p\0q.prn" names "p") or hide
// inside a printer command; spaces and tabs around key, "=" and value are only layout.
TEST_F(SettingsTest, AControlCharacterInAKeyOrValueIsRefusedWithItsLine) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"printer = p\0q.prn\n"s,
       "my.cfg:1: the value of \"printer\" holds a control character (byte 0x00)"},
      {"# tabs\n\tscreen\t=\ta\tb\t\n"s,
       "my.cfg:2: the value of \"screen\" holds a control character (byte 0x09)"},
      {"printer = |lp\r-d office\r\n"s,
       "my.cfg:1: the value of \"printer\" holds a control character (byte 0x0d)"},
      {"printer = out\x7f.prn\n"s,
       "my.cfg:1: the value of \"printer\" holds a control character (byte 0x7f)"},
      {"\n\npass\x1bword_addend = 3\n"s, "my.cfg:3: the key holds a control character (byte 0x1b)"},
  };
  // Tabs around key, "=" and value are layout, but a tab inside the value is not, as "a\tb" shows.
  // A CR is only stripped at the line end, so one inside the value is refused, and DEL counts as a
  // control character. Each message gives the byte in hex and the line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    write("my.cfg", c.text);
    EXPECT_EQ(error_of({"--settings", "my.cfg"}), c.message);
  }
  // Bytes above 0x7f, as in a UTF-8 name, pass, and trailing space, tab and CR around the value
  // are stripped.
  write("my.cfg", "\tprinter\t=\tcaf\xc3\xa9.prn \t\r\n");
  EXPECT_EQ(parse_settings({"--settings", "my.cfg"}).printer,
            PrinterTarget(PrinterFile{"caf\xc3\xa9.prn"}));
}

TEST_F(SettingsTest, ASettingsFileOfAtMost64KiBIsRead) {
  const std::string line = "printer = out.prn\n";
  // The printer line, filler and final newline add up to exactly kMaxSettingsFileBytes, which is
  // read. One more filler byte makes the file one byte over, and it is refused with a message that
  // calls the limit 64 KiB.
  write("full.cfg", line + std::string(kMaxSettingsFileBytes - line.size() - 1, '#') + "\n");
  EXPECT_EQ(parse_settings({"--settings", "full.cfg"}).printer,
            PrinterTarget(PrinterFile{"out.prn"}));
  write("over.cfg", line + std::string(kMaxSettingsFileBytes - line.size(), '#') + "\n");
  EXPECT_EQ(error_of({"--settings", "over.cfg"}),
            "the settings file over.cfg is larger than 64 KiB");
}

// A printer target is read once into its kind; its text for messages is what the operator gave.
TEST(PrinterTargetTest, EachTextIsReadIntoItsKindAndOnlyFileTargetsNameAFile) {
  // Only an exact "-", "none", a leading "|" or a lowercase "pdf:" prefix picks another kind;
  // every other text, "None", "--", "x|y" and "./none" included, is a file. The paper and greenbar
  // passed in go only into a PDF target, and each target prints back the text it was read from.
  const struct {
    const char* text;
    PrinterTarget target;
    const char* file;
  } cases[] = {
      {"-", StandardOutput{}, ""},
      {"|lp -d office", PrinterCommand{"lp -d office"}, ""},
      {"pdf:dec.pdf", PdfFile{"dec.pdf", PdfPaper::kA4, true}, "dec.pdf"},
      {"PRINTER.PRN", PrinterFile{"PRINTER.PRN"}, "PRINTER.PRN"},
      {"/var/spool/out", PrinterFile{"/var/spool/out"}, "/var/spool/out"},
      {"none", NoPrinter{}, ""},
      {"./none", PrinterFile{"./none"}, "./none"},
      {"None", PrinterFile{"None"}, "None"},
      {"--", PrinterFile{"--"}, "--"},
      {"x|y", PrinterFile{"x|y"}, "x|y"},
      {"PDF:dec.pdf", PrinterFile{"PDF:dec.pdf"}, "PDF:dec.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const PrinterTarget target = parse_printer_target(c.text, PdfPaper::kA4, true);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(printer_target_text(target), c.text);
    EXPECT_EQ(printer_target_file(target), c.file);
  }
}

// A "|" text counts as a file name here, unlike for the printer, while "-" and "none" give "".
TEST(OutputTargetFileTest, OnlyFileScreenTargetsNameAFile) {
  const struct {
    const char* target;
    const char* screen_file;
  } cases[] = {
      {"-", ""},
      {"none", ""},
      {"|lp -d office", "|lp -d office"},
      {"PRINTER.PRN", "PRINTER.PRN"},
      {"/var/spool/out", "/var/spool/out"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screen_target_file(c.target), c.screen_file) << c.target;
  }
}

}  // namespace
}  // namespace tv
