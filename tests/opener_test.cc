/*
 * Tests open_on_drives, which tries a record file's bare name and then each drive letter from A up
 * to the run's highest drive, opens the first name found into a numbered slot with the given
 * record length, and reports the outcome on the output. RecordingFileSystem sits between the run
 * and the in-memory books and lists every name asked for, so the tests can check the exact order
 * of lookups.
 */
#include "framework/opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "spread12/profile.h"
#include "tests/support/test_run.h"

namespace tv {
namespace {

// Remembers every name the opener asks the file system for.
class RecordingFileSystem : public FileSystem {
 public:
  explicit RecordingFileSystem(FileSystem& files) : files_(files) {}
  // The name is recorded before delegating, so lookups that fail or throw are listed too.
  std::unique_ptr<RandomAccessFile> open(std::string_view dos_name) override {
    tried.emplace_back(dos_name);
    return files_.open(dos_name);
  }
  std::vector<std::string> tried;

 private:
  // Held by reference; in OpenerRun it is t.books, which is built earlier and lives as long as the
  // recorder.
  FileSystem& files_;
};

// A run whose record files look through a RecordingFileSystem onto memory books.
struct OpenerRun {
  // Members are built in declaration order, t, recorder, files, then run, and each one takes the
  // one before it by reference, so the declarations must keep this order.
  OpenerRun()
      : recorder(t.books),
        files(recorder),
        run(spread12::profile(), t.out, t.console, files, t.settings) {}
  test::TestRun t{spread12::profile(), ""};
  RecordingFileSystem recorder;
  RecordFiles files;
  Run run;
};

// One blank record of 93 spaces and CR LF, 95 bytes, the record length most tests pass.
const std::string kRecord = std::string(93, ' ') + "\r\n";

// Expected lookup order: the bare name, then "A:name" through the last drive letter.
std::vector<std::string> on_drives(std::string_view name, char last) {
  std::vector<std::string> names{std::string(name)};
  for (char d = 'A'; d <= last; ++d) names.push_back(std::string(1, d) + ":" + std::string(name));
  return names;
}

// The highest drive is matched as one letter in either case; the empty, two-letter and "X"
// settings here all stop the search at H.
TEST(OpenOnDrives, TriesTheCurrentDriveThenAUpToTheHighestDrive) {
  struct Case {
    const char* highest_drive;
    char last_tried;
  };
  for (const Case& c : {Case{"C", 'C'}, Case{"c", 'C'}, Case{"", 'H'}, Case{"X", 'H'},
                        Case{"AB", 'H'}, Case{"h", 'H'}}) {
    OpenerRun o;
    o.run.highest_drive = c.highest_drive;
    EXPECT_EQ(open_on_drives(o.run, 1, 95, "GCTL86AB"), std::nullopt);
    EXPECT_EQ(o.recorder.tried, on_drives("GCTL86AB", c.last_tried)) << c.highest_drive;
    EXPECT_EQ(o.t.row(1), "File GCTL86AB not found on your system drives.");
    EXPECT_FALSE(o.files.is_open(1));
  }
}

// The search stops at the first hit: with the file on B and D, only the bare name, A and B are
// tried.
TEST(OpenOnDrives, ReportsTheNameOpenedWithItsDrive) {
  OpenerRun o;
  o.t.books.put("B:GCTL86AB", kRecord);
  o.t.books.put("D:GCTL86AB", kRecord);
  EXPECT_EQ(open_on_drives(o.run, 3, 95, "GCTL86AB"), "B:GCTL86AB");
  EXPECT_EQ(o.t.row(1), "Opened file B:GCTL86AB successfully.");
  EXPECT_TRUE(o.files.is_open(3));
  EXPECT_EQ(o.files.record_length(3), 95);
  EXPECT_EQ(o.recorder.tried.size(), 3u);
}

TEST(OpenOnDrives, FileOnTheCurrentDriveKeepsItsBareName) {
  OpenerRun o;
  o.t.books.put("GCTL86AB", kRecord);
  o.t.books.put("A:GCTL86AB", kRecord);
  EXPECT_EQ(open_on_drives(o.run, 1, 95, "GCTL86AB"), "GCTL86AB");
  EXPECT_EQ(o.t.row(1), "Opened file GCTL86AB successfully.");
}

// The line is left out only when the name is SOFFSET, TLYPASS or XOFFSETFL written all in capitals
// or all in small letters; mixed case is announced.
TEST(OpenOnDrives, SuccessLineIsLeftOutForParameterAndPasswordFilesInExactCase) {
  struct Case {
    const char* name;
    bool announced;
  };
  for (const Case& c :
       {Case{"SOFFSET", false}, Case{"soffset", false}, Case{"SOffset", true},
        Case{"TLYPASS", false}, Case{"tlypass", false}, Case{"TLYPass", true},
        Case{"XOFFSETFL", false}, Case{"xoffsetfl", false}, Case{"GCTL86AB", true}}) {
    OpenerRun o;
    o.t.books.put(c.name, kRecord);
    ASSERT_TRUE(open_on_drives(o.run, 1, 95, c.name)) << c.name;
    EXPECT_EQ(o.t.row(1),
              c.announced ? "Opened file " + std::string(c.name) + " successfully." : "")
        << c.name;
  }
}

TEST(OpenOnDrives, OpenMessagesOffSilencesEveryFile) {
  OpenerRun o;
  o.run.open_messages_off = true;
  o.t.books.put("C:GCTL86AB", kRecord);
  ASSERT_TRUE(open_on_drives(o.run, 1, 95, "GCTL86AB"));
  EXPECT_EQ(o.t.row(1), "");
}

// The half-written printer line is ended with CR LF, the success line appears on the screen, and
// the printer stays selected afterwards.
TEST(OpenOnDrives, WhilePrintingTheSuccessLineGoesToTheScreen) {
  OpenerRun o;
  o.t.books.put("A:GLMS86AB", kRecord);
  o.t.out.select_printer();
  o.t.out.text("half a line");
  ASSERT_TRUE(open_on_drives(o.run, 2, 95, "GLMS86AB"));
  EXPECT_EQ(o.t.out.device(), Device::kPrinter);
  EXPECT_EQ(o.t.printer.bytes(), "half a line\r\n");
  EXPECT_EQ(o.t.row(1), "Opened file A:GLMS86AB successfully.");
}

// Unlike the success line, the not-found line goes to the selected device, here the printer.
TEST(OpenOnDrives, NotFoundLineGoesToTheCurrentDevice) {
  OpenerRun o;
  set_letter(o.run.highest_drive, 'A');
  o.t.out.select_printer();
  EXPECT_FALSE(open_on_drives(o.run, 3, 87, "JAN86AB1"));
  EXPECT_EQ(o.t.printer.bytes(), "File JAN86AB1 not found on your system drives.\r\n");
  EXPECT_EQ(o.t.row(1), "");
}

// A denied drive is skipped when a later drive holds the file. When none does, every drive is
// still tried and AccessDenied names the first denied name, with nothing shown.
TEST(OpenOnDrives, ADriveThatMayNotBeReadIsPassedOverAndNamedWhenTheFileIsNowhere) {
  {
    OpenerRun o;
    o.t.books.deny("A:GCTL86AB");
    o.t.books.put("B:GCTL86AB", kRecord);
    EXPECT_EQ(open_on_drives(o.run, 1, 95, "GCTL86AB"), "B:GCTL86AB");
  }
  OpenerRun o;
  o.run.highest_drive = "C";
  o.t.books.deny("B:GCTL86AB");
  o.t.books.deny("C:GCTL86AB");
  try {
    open_on_drives(o.run, 1, 95, "GCTL86AB");
    ADD_FAILURE() << "no refusal";
  } catch (const AccessDenied& e) {
    EXPECT_EQ(std::string(e.what()), "cannot open B:GCTL86AB: Permission denied");
  }
  EXPECT_EQ(o.recorder.tried, on_drives("GCTL86AB", 'C'));
  EXPECT_EQ(o.t.row(1), "");
  EXPECT_FALSE(o.files.is_open(1));
}

// Names holding a path separator, a colon or a CR are refused before any lookup, even when the
// books hold that exact name.
TEST(OpenOnDrives, NameThatCouldLeaveTheDriveIsNeverLookedUp) {
  for (const char* name : {"GCTL86/x", "GCTL86\\x", "GCTL86:x", "GCTL86\r"}) {
    OpenerRun o;
    o.t.books.put(name, kRecord);
    EXPECT_FALSE(open_on_drives(o.run, 1, 95, name));
    EXPECT_TRUE(o.recorder.tried.empty()) << name;
  }
}

}  // namespace
}  // namespace tv
