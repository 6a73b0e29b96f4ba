// The month-end settings and options (quiet, wait, share), the choices a setting takes in either
// case of letters, and which refusals are usage errors.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "host/settings.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Each test in a scratch current directory, where a tallyvane.cfg may be put.
class MonthEndSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::make_scratch_dir("tv-month-end-settings");
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }
  // Only its owner may write the file, whatever the umask.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary | std::ios::trunc) << text;
    fs::permissions(root_ / name, fs::perms::owner_read | fs::perms::owner_write);
  }

  fs::path root_;
  fs::path old_cwd_;
};

// The words a setting chooses from are taken as operators spell them, in the file and in the
// options alike.
TEST_F(MonthEndSettingsTest, ChoicesAreTakenInEitherCase) {
  const std::pair<const char*, PdfPaper> papers[] = {{"A4", PdfPaper::kA4},
                                                     {"Letter", PdfPaper::kLetter},
                                                     {"LEGAL", PdfPaper::kLegal},
                                                     {"Fanfold", PdfPaper::kFanfold}};
  for (const auto& [name, paper] : papers) {
    SCOPED_TRACE(name);
    EXPECT_EQ(parse_pdf_paper(name), paper);
    EXPECT_EQ(parse_settings({"--printer", "pdf:r.pdf", "--pdf-paper", name}).printer,
              PrinterTarget(PdfFile{"r.pdf", paper, false}));
    write("my.cfg", std::string("printer = pdf:r.pdf\npdf_paper = ") + name +
                        "\npdf_greenbar = YES\nquiet = Yes\nshare = Group\nwait = Forever\n");
    const HostSettings s = parse_settings({"--settings", "my.cfg"});
    EXPECT_EQ(s.printer, PrinterTarget(PdfFile{"r.pdf", paper, true}));
    EXPECT_TRUE(s.quiet);
    EXPECT_EQ(s.share, FileSharing::kGroup);
    EXPECT_EQ(s.wait, std::optional<PrinterWait>(PrinterWait{}));
  }
}

// The month-end settings: none given, from the file, and the options over the file. A quiet run
// sends no screen snapshots to standard output unless they go to a file.
TEST_F(MonthEndSettingsTest, QuietWaitAndShareFromTheFileAndTheOptions) {
  const HostSettings defaults = parse_settings({});
  EXPECT_FALSE(defaults.quiet);
  EXPECT_FALSE(defaults.wait);
  EXPECT_EQ(defaults.share, FileSharing::kUmask);

  write("tallyvane.cfg", "quiet = yes\nwait = 30\nshare = group\n");
  const HostSettings from_file = parse_settings({});
  EXPECT_TRUE(from_file.quiet);
  EXPECT_EQ(from_file.screen, "none");
  EXPECT_EQ(from_file.wait, std::optional<PrinterWait>(std::chrono::seconds(30)));
  EXPECT_EQ(from_file.share, FileSharing::kGroup);

  const HostSettings s =
      parse_settings({"--quiet=no", "--wait=0", "--share", "umask", "--screen", "-"});
  EXPECT_FALSE(s.quiet);
  EXPECT_EQ(s.screen, "-");
  EXPECT_EQ(s.wait, std::optional<PrinterWait>(std::chrono::seconds(0)));
  EXPECT_EQ(s.share, FileSharing::kUmask);

  write("tallyvane.cfg", "");
  EXPECT_TRUE(parse_settings({"-q"}).quiet);
  EXPECT_EQ(parse_settings({"-q", "--screen", "shots.txt"}).screen, "shots.txt");
  EXPECT_EQ(parse_settings({"--wait", "forever"}).wait, std::optional<PrinterWait>(PrinterWait{}));
  // Quiet, the report may go to standard output: no snapshot stands among its lines.
  EXPECT_EQ(parse_settings({"--quiet", "--printer", "-"}).printer, PrinterTarget(StandardOutput{}));
  EXPECT_EQ(parse_settings({"--printer", "none"}).printer, PrinterTarget(NoPrinter{}));
}

// Only a command line the program cannot take is a usage error (the run then points to --help);
// a settings file, an answers file or a drive that is refused is a host failure of its own.
TEST_F(MonthEndSettingsTest, OnlyACommandLineItCannotTakeIsAUsageError) {
  write("bad.cfg", "pdf_paper = a5\n");
  const struct {
    std::vector<std::string> args;
    bool usage;
  } cases[] = {
      {{"--colour"}, true},
      {{"report"}, true},
      {{"--pdf-paper", "a5"}, true},
      {{"--wait"}, true},
      {{"--answer", "system"}, true},
      {{"--settings", "bad.cfg"}, false},
      {{"--settings", "missing.cfg"}, false},
      {{"--answers", "missing.answers"}, false},
      {{"--drive", "c=/no/such/dir"}, false},
      {{"--printer", "-"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    try {
      parse_settings(c.args);
      ADD_FAILURE() << "not refused";
    } catch (const UsageError&) {
      EXPECT_TRUE(c.usage);
    } catch (const HostError&) {
      EXPECT_FALSE(c.usage);
    }
  }
}

}  // namespace
}  // namespace tv
