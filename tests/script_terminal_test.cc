/*
 * Drives ScriptTerminal through real pipes: one carries scripted keys in, the other receives
 * screen snapshots. The cases check that CR, LF and CR LF each become one Enter, and that a
 * snapshot is written at a wait for input only when the screen changed since the last one. They
 * also check that end of input and a failing snapshot target surface as InputEnded and HostError.
 * Finally they check snapshot_text's layout of one trimmed line per row followed by a form-feed
 * line.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "base/error.h"
#include "host/console.h"
#include "host/terminal.h"

namespace tv {
namespace {

// Both ends of a pipe, closed on the way out.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    close_read();
    close_write();
  }
  void put(std::string_view bytes) const {
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Drains what is already in the pipe without blocking; read stops at the first empty result or
  // error. The original flags are then restored so later reads on this end block again.
  std::string take() const {
    std::string all;
    const int flags = ::fcntl(fds[0], F_GETFL);
    ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, n);
    ::fcntl(fds[0], F_SETFL, flags);
    return all;
  }
  void close_read() {
    if (fds[0] >= 0) ::close(fds[0]);
    fds[0] = -1;
  }
  void close_write() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  // Both ends start at -1 and are reset to -1 when closed, so the close functions skip an end
  // already closed and the destructor never closes one twice.
  int fds[2] = {-1, -1};
};

std::string screen_with(const std::string& first_row) {
  // Expected snapshot of a screen whose row 0 is first_row and whose other 24 rows are blank: 25
  // newline-ended lines, then a form-feed line.
  return first_row + "\n" + std::string(24, '\n') + "\f\n";
}

TEST(ScriptTerminalTest, CrLfAndCrLfEachCountAsOneEnter) {
  Pipe keys;
  ScriptTerminal terminal(keys.fds[0], -1);
  keys.put("a\rb\nc\r\nd\r");
  std::string seen;
  const auto next = [&] { return terminal.next_key(); };
  // "a\rb\nc\r\nd\r" reads as a, CR, b, LF, c, CR LF, d, CR, so eight keys alternate letters with
  // Enter (13).
  for (int i = 0; i < 8; ++i) seen += std::to_string(next()) + " ";
  EXPECT_EQ(seen, "97 13 98 13 99 13 100 13 ");
  // The LF of a CR LF split over two writes is still part of the same Enter.
  keys.put("\ne\n\n");
  EXPECT_EQ(next(), 'e');
  EXPECT_EQ(next(), kEnter);
  EXPECT_EQ(next(), kEnter);  // a second LF is a second Enter
  keys.close_write();
  EXPECT_EQ(next(), kEndOfInput);
  EXPECT_EQ(next(), kEndOfInput);  // and stays ended: no loop on end of input
}

TEST(ScriptTerminalTest, WritesASnapshotAtEachWaitOnlyWhenTheScreenChanged) {
  Pipe keys;
  Pipe shots;
  ScriptTerminal terminal(keys.fds[0], shots.fds[1]);
  VirtualScreen screen;
  Console console(screen, terminal);
  // The first wait shows only the prompt, its trailing spaces dropped; the next wait shows the
  // echoed Y.
  keys.put("Y\r12");
  console.write("Continue?   ");
  EXPECT_EQ(console.read_line(), "Y");
  EXPECT_EQ(shots.take(), screen_with("Continue?"));
  EXPECT_EQ(console.read_key(), '1');  // the echo of Y and the line end changed the screen
  EXPECT_EQ(shots.take(), "Continue?   Y\n" + std::string(24, '\n') + "\f\n");
  EXPECT_EQ(console.read_key(), '2');  // nothing changed: no snapshot
  EXPECT_EQ(shots.take(), "");
  // finish writes only if the screen changed since the last snapshot. After print_attr the first
  // finish writes, and the second, with no change between, adds nothing.
  terminal.finish(screen);
  EXPECT_EQ(shots.take(), "");
  screen.print_attr("end", kAttrReverse);
  terminal.finish(screen);
  terminal.finish(screen);
  EXPECT_EQ(shots.take(), "Continue?   Y\nend\n" + std::string(23, '\n') + "\f\n");
}

TEST(ScriptTerminalTest, InputThatEndsWhileWaitingIsInputEnded) {
  Pipe keys;
  ScriptTerminal terminal(keys.fds[0], -1);
  VirtualScreen screen;
  Console console(screen, terminal);
  keys.put("half a line");
  // Closing the write end mid-line makes the pending read_line throw, and every read after it
  // throws too.
  keys.close_write();
  EXPECT_THROW(console.read_line(), InputEnded);
  EXPECT_THROW(console.read_key(), InputEnded);
}

TEST(ScriptTerminalTest, ASnapshotTargetThatFailsIsAHostError) {
  ::signal(SIGPIPE, SIG_IGN);
  Pipe keys;
  Pipe shots;
  shots.close_read();
  ScriptTerminal terminal(keys.fds[0], shots.fds[1]);
  VirtualScreen screen;
  EXPECT_THROW(terminal.before_input(screen), HostError);
}

TEST(ScriptTerminalTest, SnapshotTextDropsTrailingSpacesButKeepsInnerOnes) {
  VirtualScreen screen;
  screen.locate(24, 70);
  // The two inner spaces stay; the six trailing spaces and the rest of row 24 are dropped.
  screen.print_attr("a  b      ", kAttrNormal);
  const std::string text = ScriptTerminal::snapshot_text(screen);
  EXPECT_EQ(text, std::string(24, '\n') + std::string(70, ' ') + "a  b\n\f\n");
}

}  // namespace
}  // namespace tv
