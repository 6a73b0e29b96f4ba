#include "framework/host/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/error.h"
#include "framework/host/interrupt.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tv-printer-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string path(const std::string& name) const { return (root_ / name).string(); }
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
    PrinterSink printer(path("PRINTER.PRN"));
    printer.write("");
    printer.flush();
    printer.close();
    EXPECT_FALSE(fs::exists(root_ / "PRINTER.PRN"));  // nothing printed, nothing created
    printer.write(bytes);
    EXPECT_TRUE(printer.opened());
    printer.close();
  }
  {
    PrinterSink printer(path("PRINTER.PRN"));
    printer.write("second run\r\n");
  }  // closed by the destructor
  EXPECT_EQ(read("PRINTER.PRN"), bytes + "second run\r\n");
}

TEST_F(PrinterTest, LargeOutputPassesUnchanged) {
  std::string line;
  for (int c = 0; c < 256; ++c) line.push_back(static_cast<char>(c));
  PrinterSink printer(path("big.prn"));
  for (int i = 0; i < 4096; ++i) printer.write(line);
  printer.close();
  const std::string all = read("big.prn");
  ASSERT_EQ(all.size(), 4096u * 256u);
  EXPECT_EQ(all.substr(256 * 4095), line);
}

TEST_F(PrinterTest, ACommandGetsTheBytesOnItsStandardInput) {
  PrinterSink printer("|cat > '" + path("piped.prn") + "'");
  printer.write("line 1\r\n");
  printer.write("line 2\r\n");
  printer.close();
  EXPECT_EQ(read("piped.prn"), "line 1\r\nline 2\r\n");
}

TEST_F(PrinterTest, StandardOutputIsATarget) {
  fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  {
    PrinterSink printer("-");
    printer.write("to standard output\r\n");
    printer.close();
  }
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_EQ(read("stdout"), "to standard output\r\n");
}

TEST_F(PrinterTest, TargetsThatFailAreHostErrors) {
  struct Case {
    std::string target;
    std::string message_part;
  } const cases[] = {
      {path("no/such/dir/PRINTER.PRN"), "cannot open the printer file"},
      {root_.string(), "cannot open the printer file"},  // a directory
      {"|exit 3", "failed with exit status 3"},
      {"|no-such-printer-command-xyz 2>/dev/null", "failed with exit status 127"},
      {"|kill -TERM $$", "was ended by signal 15"},
      {"|", "names no command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    PrinterSink printer(c.target);
    const std::string message = error_of([&] {
      printer.write("report\r\n");
      printer.close();
    });
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    EXPECT_EQ(error_of([&] { printer.close(); }), "");  // closed once is closed
  }
}

TEST_F(PrinterTest, ACommandThatStopsReadingIsAFailureNotASilentLoss) {
  PrinterSink printer("|head -c 10 > /dev/null");
  const std::string message = error_of([&] {
    const std::string block(1 << 16, 'x');
    for (int i = 0; i < 64; ++i) printer.write(block);
    printer.close();
  });
  EXPECT_NE(message.find("stopped reading"), std::string::npos) << message;
}

TEST_F(PrinterTest, AnInterruptStopsPrinting) {
  PrinterSink printer(path("int.prn"));
  printer.write("before\r\n");
  install_interrupt_handlers();
  ::raise(SIGINT);
  EXPECT_EQ(error_of([&] { printer.write("after\r\n"); }), "interrupted by a signal");
  clear_interrupted();
  ::signal(SIGINT, SIG_DFL);
  printer.close();
  EXPECT_EQ(read("int.prn"), "before\r\n");
}

}  // namespace
}  // namespace tv
