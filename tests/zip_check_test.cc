// The check a finished workbook passes before it takes its file's place: a workbook the sink
// wrote is whole; the same bytes cut short anywhere, or with its directory or a local header
// spoiled, are not.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "documents/xlsx_sink.h"
#include "documents/zip_check.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class ZipCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::make_scratch_dir("tv-zip-check");
    XlsxSink sink((dir_ / "r.xlsx").string(), 3);  // two sheets: a header row and two rows each
    sink.begin_table({"T", {{"Text", ColumnKind::kText}, {"Amount", ColumnKind::kAmount}}, 2, {}});
    for (const char* row : {"a", "b", "c"}) {
      const std::vector<std::string_view> cells = {row, "1.25"};
      sink.add_row(cells, RowLevel::kDetail);
    }
    sink.finish();
    workbook_ = test::read_file(dir_ / "r.xlsx");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // What the check finds in `bytes`: the entries' names, or "not whole: WHY".
  std::vector<std::string> check(const std::string& bytes) {
    const fs::path file = dir_ / "check.zip";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    std::string why;
    const auto names = whole_zip_entries(fd, &why);
    ::close(fd);
    if (!names) return {"not whole: " + why};
    EXPECT_EQ(why, "");
    return *names;
  }

  // Where the end record and the central directory begin.
  size_t end_record() const { return workbook_.rfind("PK\x05\x06"); }
  size_t directory() const { return workbook_.find("PK\x01\x02"); }

  fs::path dir_;
  std::string workbook_;
};

TEST_F(ZipCheckTest, AWholeWorkbookGivesItsEntries) {
  const std::vector<std::string> names = check(workbook_);
  for (const char* name : {"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml",
                           "xl/worksheets/sheet2.xml"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // A comment after the end record, as its length says, leaves it whole.
  std::string commented = workbook_;
  commented[commented.size() - 2] = 4;
  EXPECT_EQ(check(commented + "note"), names);
}

TEST_F(ZipCheckTest, CutShortAnywhereIsNotWhole) {
  ASSERT_GT(workbook_.size(), 2000u);
  for (const size_t size : {size_t{0}, size_t{21}, size_t{100}, workbook_.size() / 2, directory(),
                            directory() + 10, end_record(), workbook_.size() - 1}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(check(workbook_.substr(0, size)).front().rfind("not whole: ", 0), 0u);
  }
  // Bytes after the end record that its length does not take in.
  EXPECT_EQ(check(workbook_ + "x").front(),
            "not whole: it has no end record where it ends: it was cut short");
}

TEST_F(ZipCheckTest, ASpoiledDirectoryOrLocalHeaderIsNotWhole) {
  struct Case {
    const char* about;
    size_t at;
    char byte;
    std::string why;
  };
  const size_t end = end_record();
  const std::vector<Case> cases = {
      {"an entry's signature", directory(), 'X', "its central directory is damaged"},
      {"the count of entries", end + 10, '\x7f', "its central directory holds"},
      {"the directory's size", end + 12, '\x01', "its central directory is not where"},
      {"the first local header", 0, 'X', "the data of [Content_Types].xml is not where"},
      {"an entry's compressed size", directory() + 21, '\x7f', "the data of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.about);
    std::string spoiled = workbook_;
    spoiled[c.at] = c.byte;
    EXPECT_EQ(check(spoiled).front().rfind("not whole: " + c.why, 0), 0u) << check(spoiled).front();
  }
}

}  // namespace
}  // namespace tv
