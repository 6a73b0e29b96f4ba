#include "host/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "host/interrupt.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = test::make_scratch_dir("tv-printer"); }
  void TearDown() override { fs::remove_all(root_); }
  std::string path(const std::string& name) const { return (root_ / name).string(); }
  PrinterFile file(const std::string& name) const { return {path(name)}; }
  std::string read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path root_;
};

// The message of the HostError that `f` throws, or "" when it does not throw.
template <typename F>
std::string error_of(F f) {
  try {
    f();
  } catch (const HostError& e) {
    return e.what();
  }
  return "";
}

TEST_F(PrinterTest, AFileIsCreatedAtTheFirstByteAndAppendedToLater) {
  const std::string bytes = std::string("\x1b\x0f", 2) + "PAGE 1\r\n\f" + std::string(1, '\0');
  {
    PrinterSink printer(file("PRINTER.PRN"));
    printer.write("");
    printer.flush();
    printer.close(true);
    EXPECT_FALSE(fs::exists(root_ / "PRINTER.PRN"));  // nothing printed, nothing created
    printer.write(bytes);
    EXPECT_TRUE(printer.opened());
    printer.close(true);
  }
  {
    PrinterSink printer(file("PRINTER.PRN"));
    printer.write("second run\r\n");
  }  // closed by the destructor
  EXPECT_EQ(read("PRINTER.PRN"), bytes + "second run\r\n");
}

TEST_F(PrinterTest, LargeOutputPassesUnchanged) {
  std::string line;
  for (int c = 0; c < 256; ++c) line.push_back(static_cast<char>(c));
  PrinterSink printer(file("big.prn"));
  for (int i = 0; i < 4096; ++i) printer.write(line);
  printer.close(true);
  const std::string all = read("big.prn");
  ASSERT_EQ(all.size(), 4096u * 256u);
  EXPECT_EQ(all.substr(256 * 4095), line);
}

TEST_F(PrinterTest, ACommandGetsTheBytesOnItsStandardInput) {
  PrinterSink printer(PrinterCommand{"cat > '" + path("piped.prn") + "'"});
  printer.write("line 1\r\n");
  printer.write("line 2\r\n");
  printer.close(true);
  EXPECT_EQ(read("piped.prn"), "line 1\r\nline 2\r\n");
}

TEST_F(PrinterTest, StandardOutputIsATarget) {
  fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  {
    PrinterSink printer(StandardOutput{});
    printer.write("to standard output\r\n");
    printer.close(true);
  }
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_EQ(read("stdout"), "to standard output\r\n");
}

TEST_F(PrinterTest, TargetsThatFailAreHostErrors) {
  struct Case {
    PlainPrinterTarget target;
    std::string message_part;
  } const cases[] = {
      {file("no/such/dir/PRINTER.PRN"), "cannot open the printer file"},
      {PrinterFile{root_.string()}, "cannot open the printer file"},  // a directory
      {PrinterCommand{"exit 3"}, "ended with status 3"},
      {PrinterCommand{"no-such-printer-command-xyz 2>/dev/null"}, "ended with status 127"},
      {PrinterCommand{"kill -TERM $$"}, "was ended by signal 15"},
      {PrinterCommand{""}, "names no command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message_part);
    PrinterSink printer(c.target);
    const std::string message = error_of([&] {
      printer.write("report\r\n");
      printer.close(true);
    });
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_EQ(error_of([&] { printer.close(true); }), "");  // closed once is closed
  }
}

TEST_F(PrinterTest, ACommandThatStopsReadingSaysWhyNotJustThatItStopped) {
  // Megabytes, so that the pipe breaks while the report is still being written.
  struct Case {
    std::string command;
    std::string message;
  } const cases[] = {
      {"head -c 10 > /dev/null", "the printer command \"head -c 10 > /dev/null\" stopped reading"},
      {"false", "the printer command \"false\" ended with status 1"},
      {"no-such-printer-command-xyz 2>/dev/null", "ended with status 127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    PrinterSink printer(PrinterCommand{c.command});
    const std::string message = error_of([&] {
      const std::string block(1 << 16, 'x');
      for (int i = 0; i < 64; ++i) printer.write(block);
      printer.close(true);
    });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// The signal comes after the bytes were given to the printer, as it does in a run.
void cut_by_a_signal(PrinterSink& printer) {
  install_interrupt_handlers();
  ::raise(SIGINT);
  printer.close(false);
  clear_interrupted();
  ::signal(SIGINT, SIG_DFL);
}

// Bytes laid out in the printer's room reach the file as written ones do, in order with them.
// The room is given only while the printer is open and the bytes asked for fit its buffer:
// else the caller writes.
TEST_F(PrinterTest, BytesLaidOutInItsRoomPassAsWrittenOnes) {
  PrinterSink printer(file("room.prn"));
  EXPECT_EQ(printer.room(10), nullptr);  // not open yet
  printer.write("head\r\n");
  std::string expected = "head\r\n";
  std::string line;
  for (int c = 0; c < 256; ++c) line.push_back(static_cast<char>(c));
  int refused = 0;
  for (int i = 0; i < 3 * 4096; ++i) {
    // More room asked for than is used, as a layout asks for its bound.
    if (char* const at = printer.room(line.size() + 44)) {
      std::copy(line.begin(), line.end(), at);
      printer.commit(line.size());
    } else {
      ++refused;
      printer.write(line);
    }
    expected += line;
    if (i % 1000 == 0) {
      printer.write("|");
      expected += "|";
    }
  }
  EXPECT_GT(refused, 0);
  // The last byte laid out counts for the interrupted mark's line.
  char* const at = printer.room(4);
  ASSERT_NE(at, nullptr);
  std::copy_n("half", 4, at);
  printer.commit(4);
  cut_by_a_signal(printer);
  EXPECT_EQ(read("room.prn"), expected + "half\r\n*** Report interrupted ***\r\n");
}

TEST_F(PrinterTest, AReportCutBySignalEndsWithTheInterruptedMarkOnALineOfItsOwn) {
  struct Case {
    std::string sent;
    std::string file;  // "<none>": never created
  } const cases[] = {
      {"line 1\r\n", "line 1\r\n*** Report interrupted ***\r\n"},
      {"half a li", "half a li\r\n*** Report interrupted ***\r\n"},
      {"page 1\r\n\f", "page 1\r\n\f*** Report interrupted ***\r\n"},
      {"", "<none>"},  // nothing of the report was sent: nothing to mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    fs::remove(root_ / "cut.prn");
    PrinterSink printer(file("cut.prn"));
    printer.write(c.sent);
    cut_by_a_signal(printer);
    EXPECT_FALSE(printer.opened());
    EXPECT_EQ(fs::exists(root_ / "cut.prn") ? read("cut.prn") : "<none>", c.file);
  }
  // Through a command too, which then ends by itself at the end of its input.
  PrinterSink piped(PrinterCommand{"cat > '" + path("piped.prn") + "'"});
  piped.write("total 12\r\n");
  cut_by_a_signal(piped);
  EXPECT_EQ(read("piped.prn"), "total 12\r\n*** Report interrupted ***\r\n");
}

// A run the host cut short without a signal (a failed terminal, the guard of the books) leaves
// the report as far as it went, unmarked, as a whole run's.
TEST_F(PrinterTest, AReportCutShortWithoutASignalIsClosedUnmarked) {
  PrinterSink printer(file("cut.prn"));
  printer.write("line 1\r\nhalf");
  printer.close(false);
  EXPECT_FALSE(printer.opened());
  EXPECT_EQ(read("cut.prn"), "line 1\r\nhalf");
}

// The other report is the test itself, holding the file's lock until the printer says it waits.
class HeldPrinterFile {
 public:
  explicit HeldPrinterFile(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldPrinterFile() { release(); }
  HeldPrinterFile(const HeldPrinterFile&) = delete;
  HeldPrinterFile& operator=(const HeldPrinterFile&) = delete;
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST_F(PrinterTest, APrinterFileInUseIsWaitedForWithANotice) {
  HeldPrinterFile other(path("shared.prn"));
  std::vector<std::string> notices;
  PrinterSink printer(file("shared.prn"), [&](std::string_view text) {
    notices.emplace_back(text);
    if (!text.empty()) {
      EXPECT_EQ(read("shared.prn"), "");  // not a byte while the other report holds it
      other.release();
    }
  });
  printer.write("whole report\r\n");
  printer.close(true);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "Waiting for the printer file, in use by another report", ""}));
  EXPECT_EQ(read("shared.prn"), "whole report\r\n");
}

// Another program moves the held file aside while the report waits for it (a log rotation, a
// clean-up): the report goes to the file that bears the name when the lock is taken.
TEST_F(PrinterTest, APrinterFileReplacedWhileWaitedForIsOpenedAgainByItsName) {
  const struct {
    const char* about;
    void (*replace)(const fs::path& dir);
    std::string printed;  // in shared.prn afterwards
  } cases[] = {
      {"renamed", [](const fs::path& dir) { fs::rename(dir / "shared.prn", dir / "old.prn"); },
       "whole report\r\n"},
      {"deleted", [](const fs::path& dir) { fs::remove(dir / "shared.prn"); }, "whole report\r\n"},
      {"another file renamed into its place",
       [](const fs::path& dir) {
         std::ofstream(dir / "next.prn", std::ios::binary) << "earlier report\r\n";
         fs::rename(dir / "next.prn", dir / "shared.prn");
       },
       "earlier report\r\nwhole report\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    fs::remove(root_ / "shared.prn");
    fs::remove(root_ / "old.prn");
    HeldPrinterFile other(path("shared.prn"));
    PrinterSink printer(file("shared.prn"), [&](std::string_view text) {
      if (text.empty()) return;
      c.replace(root_);
      other.release();
    });
    printer.write("whole report\r\n");
    printer.close(true);
    EXPECT_EQ(read("shared.prn"), c.printed);
    EXPECT_EQ(fs::exists(root_ / "old.prn") ? read("old.prn") : "<none>",
              std::string(c.about) == "renamed" ? "" : "<none>");
  }
}

TEST_F(PrinterTest, ASignalWhileWaitingForThePrinterFileEndsTheWait) {
  HeldPrinterFile other(path("shared.prn"));
  install_interrupt_handlers();
  std::vector<std::string> notices;
  PrinterSink printer(file("shared.prn"), [&](std::string_view text) {
    notices.emplace_back(text);
    if (!text.empty()) ::raise(SIGINT);
  });
  EXPECT_EQ(error_of([&] { printer.write("report\r\n"); }), "interrupted by a signal");
  clear_interrupted();
  ::signal(SIGINT, SIG_DFL);
  EXPECT_FALSE(printer.opened());
  EXPECT_EQ(notices.size(), 2u);
  EXPECT_EQ(read("shared.prn"), "");
}

TEST_F(PrinterTest, AnInterruptStopsPrinting) {
  PrinterSink printer(file("int.prn"));
  printer.write("before\r\n");
  install_interrupt_handlers();
  ::raise(SIGINT);
  EXPECT_EQ(error_of([&] { printer.write("after\r\n"); }), "interrupted by a signal");
  clear_interrupted();
  ::signal(SIGINT, SIG_DFL);
  printer.close(true);
  EXPECT_EQ(read("int.prn"), "before\r\n");
}

}  // namespace
}  // namespace tv
