/*
 * Tests Output, which sends text to a console or printer sink and keeps a column that each byte
 * advances and a line end resets to 1, and LineCursor, which lays out the same items in memory got
 * from Output::room and is handed back through Output::commit. Tabs, numbers and masked lines are
 * checked on both paths against each other, so a change to one layout rule must be made on both.
 * Failing items raise a RunError whose code is checked, with nothing sent.
 */
#include "framework/output.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>

#include "base/error.h"
#include "base/number.h"
#include "host/byte_sink.h"
#include "tests/support/doubles.h"

namespace tv {
namespace {

// A fresh Output over two string sinks for each test.
class OutputTest : public testing::Test {
 protected:
  // Moves to `column` with text on the current device, then forgets what was sent.
  void start_at_column(int column) {
    // column - 1 bytes move from column 1 to column; clearing the sinks afterwards keeps that
    // column while later checks see only new bytes.
    out.text(std::string(static_cast<size_t>(column - 1), 'x'));
    console.clear();
    printer.clear();
  }

  StringSink console;
  StringSink printer;
  Output out{console, printer};
};

// Control bytes count as columns too, so the two raw bytes move from 10 to 12.
TEST_F(OutputTest, EveryByteCountsAColumnAndALineEndReturnsToOne) {
  EXPECT_EQ(out.device(), Device::kConsole);
  EXPECT_EQ(out.column(), 1);
  out.text("Run Date:");
  EXPECT_EQ(out.column(), 10);
  out.raw(std::string{'\x1d', '\x1f'});
  EXPECT_EQ(out.column(), 12);
  out.end_line();
  EXPECT_EQ(out.column(), 1);
  out.line("abc");
  EXPECT_EQ(out.column(), 1);
  EXPECT_EQ(console.bytes(), "Run Date:\x1d\x1f\r\nabc\r\n");
  EXPECT_EQ(printer.bytes(), "");
}

// number adds a trailing space and number_last does not; a positive value leads with a space in
// the sign place. So -12.5 then 0 gives "-12.5", a space, then " 0".
TEST_F(OutputTest, PlainNumberText) {
  // Ending the statement: no trailing space.
  out.text("Page");
  out.number_last(Number::parse("3"));
  out.end_line();
  // Followed by ";" and more text: one trailing space.
  out.text("Page");
  out.number(Number::parse("3"));
  out.text("X");
  out.end_line();
  out.number(Number::parse("-12.5"));
  out.number_last(Number::parse("0"));
  out.end_line();
  EXPECT_EQ(console.bytes(), "Page 3\r\nPage 3 X\r\n-12.5  0\r\n");
}

struct TabCase {
  int from_column;
  int n;
  std::string sent;
  int column_after;
};
void PrintTo(const TabCase& c, std::ostream* os) {
  *os << "column " << c.from_column << " tab " << c.n;
}

class TabTest : public OutputTest, public testing::WithParamInterface<TabCase> {};

// Each case runs on the device and on a LineCursor over a buffer of tab_room(n) bytes, which the
// laid-out bytes must fit.
TEST_P(TabTest, MovesToTheColumn) {
  const TabCase& c = GetParam();
  start_at_column(c.from_column);
  out.tab(c.n);
  EXPECT_EQ(console.bytes(), c.sent);
  EXPECT_EQ(out.column(), c.column_after);
  // A line laid out in memory follows the same rule.
  std::string laid(LineCursor::tab_room(c.n), '?');
  LineCursor line(laid.data(), c.from_column);
  line.tab(c.n);
  EXPECT_EQ(std::string(laid.data(), line.end()), c.sent);
  EXPECT_EQ(line.column(), c.column_after);
}

// Before the stop, spaces fill up to column n; at it, nothing is sent. Worked number: from column
// 20, tab 15 sends CR LF and 14 spaces, ending at column 15.
INSTANTIATE_TEST_SUITE_P(Cases, TabTest,
                         testing::Values(TabCase{1, 5, "    ", 5}, TabCase{5, 5, "", 5},
                                         TabCase{1, 1, "", 1},
                                         // Past the stop: a new line, then n - 1 spaces.
                                         TabCase{20, 15, "\r\n              ", 15},
                                         TabCase{2, 1, "\r\n", 1},
                                         TabCase{1, 255, std::string(254, ' '), 255}));

// The range check comes before any byte is sent, so the console stays empty. A buffer of
// tab_room(255) is sized for the widest valid tab.
TEST_F(OutputTest, TabOutsideOneTo255IsAnError) {
  for (int n : {0, -1, 256}) {
    try {
      out.tab(n);
      ADD_FAILURE() << "tab(" << n << ") went through";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), "TL") << n;
    }
  }
  EXPECT_EQ(console.bytes(), "");
  char laid[LineCursor::tab_room(255)];
  for (int n : {0, -1, 256}) {
    LineCursor line(laid, 1);
    try {
      line.tab(n);
      ADD_FAILURE() << "tab(" << n << ") went through in memory";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), "TL") << n;
    }
  }
}

// From column 21 after "A", 19 spaces reach column 40.
TEST_F(OutputTest, ZoneMovesToTheNextMultipleOfTwenty) {
  out.zone();  // column 1: 19 spaces
  EXPECT_EQ(out.column(), 20);
  EXPECT_EQ(console.bytes(), std::string(19, ' '));
  out.zone();  // already at a zone: nothing
  EXPECT_EQ(out.column(), 20);
  out.text("A");
  out.zone();
  EXPECT_EQ(out.column(), 40);
  EXPECT_EQ(console.bytes(), std::string(19, ' ') + "A" + std::string(19, ' '));
}

// The column belongs to the line being written: the old device gets CR LF for its partial line,
// and the new one starts at column 1.
TEST_F(OutputTest, SwitchingDeviceMidLineEndsTheLineOnTheOldDevice) {
  out.text("Working...");
  out.select_printer();
  EXPECT_EQ(out.device(), Device::kPrinter);
  EXPECT_EQ(out.column(), 1);
  out.line("Report");
  out.text("half");
  out.select_console();
  out.line("Done");
  EXPECT_EQ(console.bytes(), "Working...\r\nDone\r\n");
  EXPECT_EQ(printer.bytes(), "Report\r\nhalf\r\n");
}

TEST_F(OutputTest, SwitchingAtColumnOneOrToTheSameDeviceSendsNothing) {
  out.select_console();
  out.select_printer();
  out.select_printer();
  out.text("P");
  out.select_printer();
  EXPECT_EQ(console.bytes(), "");
  EXPECT_EQ(printer.bytes(), "P");
  EXPECT_EQ(out.column(), 2);
}

// Items laid out straight in the current device's room leave as the same items sent one by one
// would, and the column goes on from where they end; a line that fails leaves nothing.
TEST_F(OutputTest, ItemsLaidOutInTheDevicesRoomLeaveAsTheItemsWould) {
  const EditMask mask("Total ####.## /../");
  const MaskItem items[] = {Number::parse("12345.678"), "abcdef"};
  StringSink sent_console;
  StringSink sent_printer;
  Output sent{sent_console, sent_printer};
  for (Output* o : {&out, &sent}) {
    o->select_printer();
    o->text("Page");
  }
  // The cursor starts at the device's current column so that tabs inside the line measure from
  // where "Page" ended.
  char* const at = out.room(200);
  ASSERT_NE(at, nullptr);
  LineCursor line(at, out.column());
  line.number(Number::parse("-12.5"));
  line.number_last(Number::scaled(123456789, 20));
  line.tab(40);
  line.text("x");
  line.tab(10);
  line.masked(mask, items, std::size(items));
  line.text("y");
  line.tab(5);
  // commit sends the bytes the cursor laid out and carries on from its column.
  out.commit(line);
  sent.number(Number::parse("-12.5"));
  sent.number_last(Number::scaled(123456789, 20));
  sent.tab(40);
  sent.text("x");
  sent.tab(10);
  sent.masked(mask, items, std::size(items));
  sent.text("y");
  sent.tab(5);
  EXPECT_EQ(printer.bytes(), sent_printer.bytes());
  EXPECT_EQ(out.column(), sent.column());
  EXPECT_EQ(out.column(), 5);

  // A cursor left after a throw is never committed, so its bytes are dropped and "z" follows
  // directly.
  const size_t before = printer.bytes().size();
  LineCursor failed(out.room(200), out.column());
  failed.text("lost");
  EXPECT_THROW(failed.masked(EditMask("Total ##"), items + 1, 1), RunError);
  out.text("z");
  EXPECT_EQ(printer.bytes().substr(before), "z");
  EXPECT_TRUE(console.bytes().empty());
}

// "12.345" is rounded to 12.35 and set right-aligned in the seven-place field. With stay_on_line,
// "Total   -1.00 " is 14 bytes, leaving column 15.
TEST_F(OutputTest, MaskedLineEndsUnlessItStaysOnTheLine) {
  const EditMask mask("Total ####.## /../");
  out.masked(mask, {Number::parse("12.345"), "abc"});
  EXPECT_EQ(out.column(), 1);
  out.masked(mask, {Number::parse("-1")}, /*stay_on_line=*/true);
  EXPECT_EQ(out.column(), 15);
  out.text("!");
  out.end_line();
  EXPECT_EQ(console.bytes(), "Total   12.35 abc \r\nTotal   -1.00 !\r\n");
}

TEST_F(OutputTest, MaskedLineGoesToTheCurrentDevice) {
  out.select_printer();
  const EditMask mask("##");
  const MaskItem items[] = {Number::parse("7")};
  out.masked(mask, items, 1);
  EXPECT_EQ(printer.bytes(), " 7\r\n");
  EXPECT_EQ(console.bytes(), "");
}

// "NS" is raised for a string item when the mask has no string field; nothing is sent and the
// column stays at 1.
TEST_F(OutputTest, AFailedMaskedLineSendsNothing) {
  const EditMask mask("Total ##");
  try {
    out.masked(mask, {"text"});
    ADD_FAILURE() << "a string item under a mask without string fields went through";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), "NS");
  }
  EXPECT_EQ(console.bytes(), "");
  EXPECT_EQ(out.column(), 1);
}

}  // namespace
}  // namespace tv
