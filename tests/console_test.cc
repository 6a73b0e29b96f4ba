/*
 * Drives Console over a VirtualScreen and a ScriptedKeys double. Each test scripts the keystrokes
 * as a string, lets the console read or write, then checks the returned text and the screen rows.
 * The tests cover line editing and echo, the line length limit, raw key reads, function keys,
 * input that runs out, teletype output and the snapshots the key double keeps.
 */
#include "host/console.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "tests/support/doubles.h"

namespace tv {
namespace {

// Cuts the row's trailing blanks. A blank row gives "", since find_last_not_of returns npos and
// npos + 1 wraps to 0.
std::string trimmed_row(const VirtualScreen& s, int row) {
  std::string text = s.row_text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct LineCase {
  const char* name;
  std::string keys;
  std::string line;
  std::string echo;  // row 0 after the line
};

TEST(ConsoleTest, ReadLineEditsAndEchoes) {
  const LineCase cases[] = {
      {"plain", "Hello\r", "Hello", "Hello"},
      {"lf is enter", "abc\n", "abc", "abc"},
      {"backspace", "abx\bc\r", "abc", "abc"},
      {"delete key",
       "abx\x7f"
       "c\r",
       "abc", "abc"},
      {"backspace on empty line", "\b\bq\r", "q", "q"},
      {"empty line", "\r", "", ""},
      {"control keys ignored", "a\x1b\tb\r", "ab", "ab"},
      {"quotes and commas kept", "\"A,B\" , c\r", "\"A,B\" , c", "\"A,B\" , c"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualScreen screen;
    ScriptedKeys keys(c.keys);
    Console console(screen, keys);
    console.write("> ");
    EXPECT_EQ(console.read_line(), c.line);
    std::string expected = "> " + c.echo;
    // Trimmed like the row, so an empty line expects ">".
    expected.erase(expected.find_last_not_of(' ') + 1);
    EXPECT_EQ(trimmed_row(screen, 0), expected);
    // Row 1, column 0, written as row times 256: Enter, echoed as CR LF, left the cursor at the
    // start of the next row.
    EXPECT_EQ(screen.get_cursor(), 1 * 256);  // CR LF echoed
  }
}

TEST(ConsoleTest, ReadLineKeepsAtMost254CharactersAndIgnoresTheRest) {
  VirtualScreen screen;
  // The 46 keys beyond the limit must be dropped, not carried over: the next read_line still
  // returns "next".
  ScriptedKeys keys(std::string(300, 'x') + "\r" + "next\r");
  Console console(screen, keys);
  const std::string line = console.read_line();
  EXPECT_EQ(line, std::string(Console::kMaxLine, 'x'));
  // 254 characters echoed: three full rows and 14 more.
  EXPECT_EQ(trimmed_row(screen, 3), std::string(14, 'x'));
  EXPECT_EQ(trimmed_row(screen, 4), "");
  EXPECT_EQ(console.read_line(), "next");
}

TEST(ConsoleTest, BackspaceAfterAWrapErasesTheEndOfTheRowAbove) {
  VirtualScreen screen;
  // 80 keys fill row 0 and wrap the cursor to row 1. The backspace must step back to column 79 of
  // row 0 and blank it before z is written there.
  ScriptedKeys keys(std::string(80, 'y') + "\bz\r");
  Console console(screen, keys);
  EXPECT_EQ(console.read_line(), std::string(79, 'y') + "z");
  EXPECT_EQ(trimmed_row(screen, 0), std::string(79, 'y') + "z");
  EXPECT_EQ(trimmed_row(screen, 1), "");
}

TEST(ConsoleTest, ReadKeyGivesRawKeystrokesWithoutEcho) {
  VirtualScreen screen;
  ScriptedKeys keys("ab\b\r\n\x1b");
  Console console(screen, keys);
  EXPECT_EQ(console.read_key(), 'a');
  EXPECT_EQ(console.read_key(), 'b');
  EXPECT_EQ(console.read_key(), 8);
  EXPECT_EQ(console.read_key(), kEnter);  // CR LF is one Enter
  // The LF of the CR LF pair was swallowed, so Escape comes next rather than a line feed.
  EXPECT_EQ(console.read_key(), 27);
  EXPECT_EQ(trimmed_row(screen, 0), "");
  EXPECT_EQ(screen.get_cursor(), 0);
}

// A terminal that delivers one function key, as the keyboard of the terminal mode does.
class ExtendedKeyTerminal : public ScriptedKeys {
 public:
  ExtendedKeyTerminal() : ScriptedKeys("a\r") {}
  // The first call yields the function key; every later call yields the scripted "a" and Enter.
  int next_key() override {
    if (!sent_) {
      sent_ = true;
      return kExtendedKey + 72;  // cursor up
    }
    return ScriptedKeys::next_key();
  }

 private:
  bool sent_ = false;
};

TEST(ConsoleTest, FunctionKeysGiveTheirSecondCodeToReadKeyAndAreIgnoredInLines) {
  {
    VirtualScreen screen;
    ExtendedKeyTerminal keys;
    Console console(screen, keys);
    EXPECT_EQ(console.read_key(), 72);
  }
  {
    VirtualScreen screen;
    ExtendedKeyTerminal keys;
    Console console(screen, keys);
    // The function key is skipped, and the line still ends at Enter.
    EXPECT_EQ(console.read_line(), "a");
  }
}

TEST(ConsoleTest, InputThatEndsThrowsInputEnded) {
  VirtualScreen screen;
  ScriptedKeys keys("partial");
  Console console(screen, keys);
  // Without an Enter the partial line is lost, and once the script is spent, later reads throw
  // too.
  EXPECT_THROW(console.read_line(), InputEnded);
  EXPECT_THROW(console.read_key(), InputEnded);
  EXPECT_THROW(console.read_line(), InputEnded);
}

TEST(ConsoleTest, WriteIsTeletypeOutputOnTheScreen) {
  VirtualScreen screen;
  ScriptedKeys keys("");
  Console console(screen, keys);
  screen.locate(5, 10);
  // Output starts at row 5, column 10. CR LF moves it to column 0 of row 6, and the bell is
  // counted, not drawn.
  console.write("Opened\r\nfile\a");
  EXPECT_EQ(trimmed_row(screen, 5), std::string(10, ' ') + "Opened");
  EXPECT_EQ(trimmed_row(screen, 6), "file");
  EXPECT_EQ(screen.bells(), 1);
}

TEST(ConsoleTest, ScriptedKeysKeepsASnapshotAtEachWaitWhenTheScreenChanged) {
  VirtualScreen screen;
  ScriptedKeys keys("12345N\r");
  Console console(screen, keys);
  console.write("Enter password\r\n");
  for (int i = 0; i < 5; ++i) console.read_key();
  console.write("Again? ");
  EXPECT_EQ(console.read_line(), "N");
  // Takes the final screen, with N echoed. The second call adds nothing because the screen did not
  // change.
  keys.finish(screen);
  keys.finish(screen);
  ASSERT_EQ(keys.snapshots().size(), 3u);
  // A snapshot is the 25 rows, each trimmed and ended by a line feed, then a form feed line. The
  // five password keys were not echoed, so their waits added no snapshot.
  EXPECT_EQ(keys.snapshots()[0], "Enter password\n" + std::string(24, '\n') + "\f\n");
  EXPECT_EQ(keys.snapshots()[1], "Enter password\nAgain?\n" + std::string(23, '\n') + "\f\n");
  EXPECT_EQ(keys.snapshots()[2], "Enter password\nAgain? N\n" + std::string(23, '\n') + "\f\n");
}

}  // namespace
}  // namespace tv
