/*
 * Tests the host file system against a scratch directory: name lookup on the current drive and on
 * mapped drives, case-insensitive matching, refusal of malformed names, reads by offset, locked
 * writes in place, and the guard that refuses output targets that are data files of the books. The
 * fixture makes "cur" the working directory, which serves as the current drive, and make() maps
 * "b" and "c" as drives B and C. A write succeeds only while lock_exclusive() is held. If the file
 * under the name is replaced after the open, the lock throws FileReplaced and the write fails.
 * MemoryFileSystem is checked against the same lookup rules, held in memory.
 */
#include "host/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "base/error.h"
#include "records/books_names.h"
#include "tests/support/doubles.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The buffer is sized from size() and then cut to the count read_at returned, so a read that comes
// back short yields only the bytes actually read.
std::string read_all(RandomAccessFile& f) {
  std::string bytes(static_cast<size_t>(f.size()), '\0');
  bytes.resize(f.read_at(0, bytes.data(), bytes.size()));
  return bytes;
}

// Reads the path straight from disk, apart from HostFileSystem, so a test can see what really
// reached the file.
std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default ofstream mode truncates, so this also replaces an existing file's contents.
void put_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A scratch directory with a current drive ("cur") and two drive directories.
class HostFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::make_scratch_dir("tv-fs");
    fs::create_directories(root_ / "cur");
    fs::create_directories(root_ / "b");
    fs::create_directories(root_ / "c");
    // Names without a drive resolve against ".", so the working directory is moved into "cur" and
    // the old one is kept to put back.
    old_cwd_ = fs::current_path();
    fs::current_path(root_ / "cur");
  }
  void TearDown() override {
    // The old directory is restored before the root is removed, so the process is never left
    // inside a deleted directory.
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }
  HostFileSystem make() {
    // Index 0 is drive A and index 7 is H. An empty entry leaves that drive unmapped, which is why
    // A, D and Z all fail below.
    std::array<std::string, 8> drives{};
    drives[1] = (root_ / "b").string();
    drives[2] = (root_ / "c").string();
    return HostFileSystem(drives);
  }

  fs::path root_;
  fs::path old_cwd_;
};

TEST_F(HostFileSystemTest, LooksUpNamesOnTheCurrentAndMappedDrives) {
  put_file(root_ / "cur" / "SOFFSET", "current");
  put_file(root_ / "b" / "GCTL86AB", "on b");
  put_file(root_ / "c" / "glms86ab", "small letters on c");
  put_file(root_ / "c" / "Mixed", "mixed");
  // The files are created before make(), and the C file is stored in small letters, so the
  // upper-case lookups of it below pass only if matching ignores case.
  HostFileSystem files = make();

  struct Case {
    const char* name;
    const char* expected;  // nullptr: not found
  } const cases[] = {
      {"SOFFSET", "current"},
      {"soffset", "current"},
      {"B:GCTL86AB", "on b"},
      {"b:gctl86ab", "on b"},
      {"C:GLMS86AB", "small letters on c"},
      {"C:MIXED", "mixed"},
      {"GCTL86AB", nullptr},    // not on the current drive
      {"A:GCTL86AB", nullptr},  // drive A is not mapped
      {"D:GCTL86AB", nullptr},
      {"Z:GCTL86AB", nullptr},  // beyond H
      {"C:", nullptr},
      {"", nullptr},
      {"../b/GCTL86AB", nullptr},
      {"..\\b\\GCTL86AB", nullptr},
      {"B:/GCTL86AB", nullptr},
      {"SOFF\tSET", nullptr},
  };
  // A case with expected == nullptr must open as nullptr. Every other case must open and read back
  // exactly its expected bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = files.open(c.name);
    if (c.expected == nullptr) {
      EXPECT_EQ(file, nullptr);
    } else {
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(read_all(*file), c.expected);
    }
  }
  // The NUL inside a name is part of the name: never looked up as "SOFF".
  EXPECT_EQ(files.open(std::string_view("SOFFSET\0X", 9)), nullptr);
}

TEST_F(HostFileSystemTest, ResolveSplitsTheDriveAndRefusesBadNames) {
  const HostFileSystem files = make();
  // resolve yields the drive's directory and the bare name. For a name with no drive the directory
  // is "." (the cwd), not the path of "cur".
  const auto b = files.resolve("b:NAME");
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->first, (root_ / "b").string());
  EXPECT_EQ(b->second, "NAME");
  const auto cur = files.resolve("NAME");
  ASSERT_TRUE(cur.has_value());
  EXPECT_EQ(cur->first, ".");
  EXPECT_FALSE(files.resolve("A:NAME").has_value());
  // A separator in the name is refused even on a mapped drive, which keeps lookups inside the
  // drive's directory.
  EXPECT_FALSE(files.resolve("B:a/b").has_value());
}

TEST_F(HostFileSystemTest, DirectoriesAndFifosWithTheNameCountAsNotFound) {
  fs::create_directories(root_ / "cur" / "GLMS86AB");
  // The FIFO has no writer, so a plain blocking open of it would hang. Returning nullptr shows the
  // open neither waited nor took it as a file.
  ASSERT_EQ(::mkfifo((root_ / "cur" / "TLYPASS").c_str(), 0600), 0);
  HostFileSystem files = make();
  EXPECT_EQ(files.open("GLMS86AB"), nullptr);
  EXPECT_EQ(files.open("TLYPASS"), nullptr);  // and the open does not wait for a writer
}

TEST_F(HostFileSystemTest, ReadAtReadsByOffsetAndStopsAtTheEnd) {
  put_file(root_ / "cur" / "DATA", "0123456789");
  HostFileSystem files = make();
  auto file = files.open("DATA");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), 10);
  char buf[8] = {};
  // The 10-byte file read at offset 6 gives 10 - 6 = 4 bytes, not the 8 asked for. At or past the
  // end the result is 0.
  EXPECT_EQ(file->read_at(6, buf, 8), 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(file->read_at(10, buf, 8), 0u);
  EXPECT_EQ(file->read_at(99, buf, 8), 0u);
}

TEST_F(HostFileSystemTest, WriteAtReplacesOneRecordInPlace) {
  // The name on disk is in small letters and is opened in capitals. Each record is 6 bytes with
  // its CR LF, so offset 6 is the start of the second record.
  put_file(root_ / "cur" / "tlypass", "AAAA\r\nBBBB\r\nCCCC\r\n");
  HostFileSystem files = make();
  auto file = files.open("TLYPASS");
  ASSERT_NE(file, nullptr);
  std::string error;
  // The lock is not held yet, so the write must fail and say why in error.
  EXPECT_FALSE(file->write_at(6, "XYZW\r\n", &error)) << "a change is made only under the lock";
  EXPECT_NE(error.find("not locked"), std::string::npos) << error;
  const auto held = file->lock_exclusive();
  // With the lock held, the same write replaces only bytes 6 to 11, and the records on either side
  // stay as they were.
  EXPECT_TRUE(file->write_at(6, "XYZW\r\n", &error)) << error;
  EXPECT_EQ(file_bytes(root_ / "cur" / "tlypass"), "AAAA\r\nXYZW\r\nCCCC\r\n");
  EXPECT_EQ(read_all(*file), "AAAA\r\nXYZW\r\nCCCC\r\n");  // the open file sees it too
}

TEST_F(HostFileSystemTest, AChangeOfAReadOnlyFileFailsWithAReason) {
  // Root is not stopped by permission bits, so the failure could not happen and the test would
  // prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  put_file(root_ / "cur" / "TLYPASS", "AAAA\r\n");
  ::chmod((root_ / "cur" / "TLYPASS").c_str(), 0444);
  HostFileSystem files = make();
  auto file = files.open("TLYPASS");
  ASSERT_NE(file, nullptr);
  try {
    // The read-only open succeeded, so the attempt to open for writing fails only here, at the
    // lock. The message gives the path as the current drive "." joined with the name.
    const auto held = file->lock_exclusive();
    ADD_FAILURE() << "a read-only file was opened for writing";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open ./TLYPASS for writing"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(file_bytes(root_ / "cur" / "TLYPASS"), "AAAA\r\n");
}

// A file-size limit cuts the write short in the middle of the record: the old bytes come back.
TEST_F(HostFileSystemTest, AShortWriteLeavesNoTornRecord) {
  // There are 80 bytes. With a 50-byte limit, a 29-byte write at 45 (bytes 45 to 73) can put down
  // only 5 bytes before the limit stops it.
  const std::string before = std::string(40, 'a') + std::string(40, 'b');
  put_file(root_ / "cur" / "TLYPASS", before);
  const fs::path path = root_ / "cur" / "TLYPASS";
  // EXPECT_EXIT runs the block in a child process, so the changed file-size limit and the ignored
  // SIGXFSZ never reach the test runner. Exit code 0 means the write failed and the file holds its
  // old bytes again. 10, 11 and 12 tell the other outcomes apart.
  EXPECT_EXIT(
      {
        HostFileSystem files = make();
        auto file = files.open("TLYPASS");
        if (file == nullptr) std::_Exit(10);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 50;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const auto held = file->lock_exclusive();
        const bool ok = file->write_at(45, std::string(29, 'N'), &error);
        std::_Exit(ok ? 11 : (file_bytes(path) == before ? 0 : 12));
      },
      ::testing::ExitedWithCode(0), "");
}

// A target is refused by the name it or its links carry; the refusal calls it a data file of
// the books only when that file is there.
TEST_F(HostFileSystemTest, TargetsOfABooksNameAreRefusedAndOthersAreFree) {
  put_file(root_ / "cur" / "GLMS86AB", "master");
  // The link is dangling: GCTL87AB is never created. This covers a target that leads to a books
  // name with no file behind it.
  fs::create_symlink("GCTL87AB", root_ / "cur" / "next.prn");
  fs::create_symlink("GLMS86AB", root_ / "cur" / "master.prn");
  const struct {
    const char* path;
    const char* refusal;  // "" when the target is free
  } cases[] = {
      {"dec2024.pdf", ""},
      {"JAN2025.PRN", ""},
      {"GLMS86AB.bak", ""},
      {"GLMS86AB", "the printer target GLMS86AB is the data file GLMS86AB of the books;"},
      {"master.prn", "the printer target master.prn is the data file GLMS86AB of the books;"},
      {"GLMS87AB", "the printer target GLMS87AB has a name the books use; reports are never"},
      {"feb86ab3", "the printer target feb86ab3 has a name the books use;"},
      {"next.prn", "the printer target next.prn leads to GCTL87AB, a name the books use;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each target carries a description for the message, a path, and no opener, so it is judged by
    // its path alone. No drives are passed.
    const OutputTarget target{std::string("the printer target ") + c.path, c.path, nullptr};
    std::string message;
    try {
      refuse_books_targets({target}, {}, is_books_file_name);
    } catch (const HostError& e) {
      message = e.what();
    }
    if (*c.refusal == '\0') {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    }
  }
}

// The host knows no names of the books: the guard asks the test it is handed, and that alone.
TEST_F(HostFileSystemTest, TheGuardAsksOnlyTheBooksNameTestItIsHanded) {
  put_file(root_ / "cur" / "GLMS86AB", "master");
  put_file(root_ / "c" / "LEDGER.DAT", "ledger");
  fs::create_symlink(root_ / "c" / "LEDGER.DAT", root_ / "cur" / "out.prn");
  // This test says only LEDGER.DAT is a books name, so GLMS86AB must pass even though it exists in
  // the current directory.
  const auto ledger_dat = [](std::string_view name) { return name == "LEDGER.DAT"; };
  const OutputTarget master{"the printer target GLMS86AB", "GLMS86AB", nullptr};
  const OutputTarget out{"the printer target out.prn", "out.prn", nullptr};
  EXPECT_NO_THROW(refuse_books_targets({master}, {}, ledger_dat));
  std::array<std::string, 8> drives{};
  drives[2] = (root_ / "c").string();
  // With C mapped, the link out.prn leads to C's LEDGER.DAT and is refused. The same target with a
  // test that answers no to every name is let through.
  EXPECT_THROW(refuse_books_targets({out}, drives, ledger_dat), HostError);
  EXPECT_NO_THROW(refuse_books_targets({out}, drives, [](std::string_view) { return false; }));
}

TEST_F(HostFileSystemTest, ADataFileOpenedThatIsAnOpenOutputTargetIsRefusedAndCutOff) {
  put_file(root_ / "c" / "GLMS86AB", "master");
  put_file(root_ / "c" / "GCTL86AB", "control");
  // The printer, opened on a name that is now a second link of the Master file.
  fs::create_hard_link(root_ / "c" / "GLMS86AB", root_ / "out.prn");
  const int printer = ::open((root_ / "out.prn").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(printer, 0);
  HostFileSystem files = make();
  // The path is empty, so the guard can judge the target only by the descriptor its opener
  // returns.
  files.guard_outputs({{"the printer target out.prn", "", [printer] { return printer; }}});

  // A data file that is not the printer's opens normally, and the guard stays untripped.
  EXPECT_NE(files.open("C:GCTL86AB"), nullptr);
  EXPECT_FALSE(files.tripped());
  try {
    files.open("C:GLMS86AB");
    ADD_FAILURE() << "the Master file opened";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("the printer target out.prn is the data file"),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(files.tripped());
  // Whatever the printer still had to send goes nowhere.
  EXPECT_EQ(::write(printer, "report", 6), 6);
  ::close(printer);
  // The write to the printer's descriptor reported 6 bytes, yet the Master file still holds only
  // its own bytes. Tripping the guard has cut that descriptor off from the file.
  EXPECT_EQ(file_bytes(root_ / "c" / "GLMS86AB"), "master");
}

TEST_F(HostFileSystemTest, AnOutputTargetNotYetOpenIsComparedByItsPath) {
  put_file(root_ / "c" / "GLMS86AB", "master");
  fs::create_symlink(root_ / "c" / "GLMS86AB", root_ / "report.prn");
  HostFileSystem files = make();
  // An opener returning -1 stands for a target not yet open, so the guard follows the path through
  // its symlink to the Master file.
  files.guard_outputs(
      {{"the printer target report.prn", (root_ / "report.prn").string(), [] { return -1; }}});
  EXPECT_THROW(files.open("C:GLMS86AB"), HostError);
  EXPECT_TRUE(files.tripped());
}

TEST_F(HostFileSystemTest, TheLockOfAFileKeepsOtherRunsWaitingUntilItIsDropped) {
  put_file(root_ / "c" / "TLYPASS", "passwords");
  HostFileSystem files = make();
  const auto file = files.open("C:TLYPASS");
  ASSERT_NE(file, nullptr);
  // Another run's open of the same file.
  const int other = ::open((root_ / "c" / "TLYPASS").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  {
    // flock belongs to each open file description, so the second open in the same process contends
    // just as another run would.
    const auto held = file->lock_exclusive();
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
  }
  // Once held has gone out of scope the lock is released, and the other descriptor gets it at
  // once.
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

// Another program puts something else under the password file's name after the run read it:
// the change must not reach what the name now leads to.
TEST_F(HostFileSystemTest, AChangeIsRefusedWhenTheNameNoLongerLeadsToTheFileRead) {
  const struct {
    const char* about;
    // A plain function pointer is enough here: the captureless lambdas below convert to it.
    void (*replace)(const fs::path& c);
  } cases[] = {
      {"another file renamed into its place",
       [](const fs::path& c) {
         put_file(c / "TLYPASS.NEW", "theirs");
         fs::rename(c / "TLYPASS.NEW", c / "TLYPASS");
       }},
      {"a link to a file outside the books",
       [](const fs::path& c) {
         fs::remove(c / "TLYPASS");
         fs::create_symlink(c.parent_path() / "outside", c / "TLYPASS");
       }},
      {"deleted", [](const fs::path& c) { fs::remove(c / "TLYPASS"); }},
      {"a FIFO in its place",
       [](const fs::path& c) {
         fs::remove(c / "TLYPASS");
         ASSERT_EQ(::mkfifo((c / "TLYPASS").c_str(), 0600), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    // Each case starts from a fresh "ours" file, because the case before it left its replacement
    // under the name.
    fs::remove(root_ / "c" / "TLYPASS");
    put_file(root_ / "c" / "TLYPASS", "ours");
    put_file(root_ / "outside", "outside");
    HostFileSystem files = make();
    const auto file = files.open("C:TLYPASS");
    ASSERT_NE(file, nullptr);
    c.replace(root_ / "c");
    // What now sits under the name is taken down first, so the test can check afterwards that
    // neither the lock nor the write touched it.
    const std::string theirs = fs::is_regular_file(root_ / "c" / "TLYPASS")
                                   ? file_bytes(root_ / "c" / "TLYPASS")
                                   : "<not a file>";
    EXPECT_THROW(file->lock_exclusive(), FileReplaced);
    std::string error;
    EXPECT_FALSE(file->write_at(0, "XXXX", &error));
    EXPECT_EQ(fs::is_regular_file(root_ / "c" / "TLYPASS") ? file_bytes(root_ / "c" / "TLYPASS")
                                                           : "<not a file>",
              theirs);
    EXPECT_EQ(file_bytes(root_ / "outside"), "outside");
    // The open descriptor still reads the file it was opened on, whatever the name now leads to.
    EXPECT_EQ(read_all(*file), "ours");  // still the file that was read
  }
}

// The lock waits on another run's; meanwhile another program renames a file into the name.
TEST_F(HostFileSystemTest, AChangeIsRefusedWhenTheFileIsReplacedWhileItWaitsForTheLock) {
  put_file(root_ / "c" / "TLYPASS", "ours");
  HostFileSystem files = make();
  const auto file = files.open("C:TLYPASS");
  ASSERT_NE(file, nullptr);
  const int other = ::open((root_ / "c" / "TLYPASS").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // The other descriptor takes the lock first, so the lock_exclusive in the waiter thread blocks.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  struct stat st {};
  // The inode number is what /proc/locks lists for this file, so it is needed to find the waiting
  // request.
  ASSERT_EQ(::fstat(other, &st), 0);
  bool replaced = false;
  std::thread waiter([&] {
    try {
      const auto held = file->lock_exclusive();
    } catch (const FileReplaced&) {
      replaced = true;
    }
  });
  // The kernel lists a lock request that waits with "->" before it (bounded, never a timing
  // test: the look ends as soon as the request is there).
  const std::string waiting_on = ":" + std::to_string(st.st_ino) + " ";
  bool waits = false;
  for (int i = 0; i < 2000 && !waits; ++i) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      if (line.find("->") != std::string::npos && line.find(waiting_on) != std::string::npos) {
        waits = true;
      }
    }
    if (!waits) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(waits);
  // The rename happens while the waiter is still blocked on the old inode.
  put_file(root_ / "c" / "TLYPASS.NEW", "theirs");
  fs::rename(root_ / "c" / "TLYPASS.NEW", root_ / "c" / "TLYPASS");
  ::close(other);
  // Closing other releases the lock. The waiter then gets the lock, sees that the name now leads
  // to a different file, and throws FileReplaced.
  waiter.join();
  EXPECT_TRUE(replaced);
  EXPECT_EQ(file_bytes(root_ / "c" / "TLYPASS"), "theirs");
  std::string error;
  EXPECT_FALSE(file->write_at(0, "XXXX", &error));
}

// Both "soffset" and "SOFFSET" are stored, and each exact name wins over the other's
// case-insensitive match. A name that differs only in case falls back to the case-insensitive
// match.
TEST(MemoryFileSystemTest, FindsExactThenCaseInsensitiveAndCanRefuseWrites) {
  MemoryFileSystem files;
  files.put("B:GCTL86AB", "control");
  files.put("soffset", "small");
  files.put("SOFFSET", "capitals");
  EXPECT_EQ(*files.get("soffset"), "small");
  EXPECT_EQ(*files.get("SOFFSET"), "capitals");
  EXPECT_EQ(*files.get("b:gctl86ab"), "control");
  // A name with no drive is looked up on the current drive, so the file stored under B: is not
  // found.
  EXPECT_EQ(files.get("GCTL86AB"), nullptr);
  EXPECT_EQ(files.open("C:GCTL86AB"), nullptr);

  auto file = files.open("b:Gctl86ab");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(read_all(*file), "control");
  std::string error;
  // "control" with "TR" written at offset 3 becomes "conTRol", and the change shows through get().
  EXPECT_TRUE(file->write_at(3, "TR", &error));
  EXPECT_EQ(*files.get("B:GCTL86AB"), "conTRol");
  // After fail_writes(true) a write fails with a non-empty reason and leaves the stored bytes
  // untouched.
  files.fail_writes(true);
  EXPECT_FALSE(file->write_at(0, "xx", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(*files.get("B:GCTL86AB"), "conTRol");
}

}  // namespace
}  // namespace tv
