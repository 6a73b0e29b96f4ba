/*
 * Checks VirtualScreen, a grid of character and attribute cells with a cursor. The cases cover
 * clearing, attribute printing that clips at column 79, clamped cursor moves, line insertion, and
 * teletype output that wraps, scrolls and counts bells. Most cases first mark every cell with
 * fill_marked so that a missed or extra blank shows. They read the cursor through get_cursor,
 * which packs it as row * 256 + column. version() is expected to move with each visible change and
 * to stay put when nothing changed.
 */
#include "host/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

std::string trimmed_row(const VirtualScreen& s, int row) {
  std::string text = s.row_text(row);
  // Drops trailing spaces so expectations name only the written text. On an all-blank row
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is erased and ""
  // results.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Puts a distinct letter with attribute 4 in every cell, so that any blanking shows.
void fill_marked(VirtualScreen& s) {
  // Row r gets the letter 'A' + r, so row 20 holds 'U' and row 24 holds 'Y', which later cases
  // look for.
  for (int r = 0; r < VirtualScreen::kRows; ++r) {
    s.locate(r, 0);
    s.print_attr(std::string(VirtualScreen::kCols, static_cast<char>('A' + r)), kAttrRed);
  }
}

TEST(ScreenTest, ClearScreenBlanksEveryCellInNormalAndHomesTheCursor) {
  VirtualScreen s;
  fill_marked(s);
  s.locate(12, 40);
  s.clear_screen();
  EXPECT_EQ(s.get_cursor(), 0);
  for (int r = 0; r < VirtualScreen::kRows; ++r) {
    for (int c = 0; c < VirtualScreen::kCols; ++c) {
      ASSERT_EQ(s.cell(r, c).ch, ' ');
      ASSERT_EQ(s.cell(r, c).attr, kAttrNormal);
    }
  }
}

TEST(ScreenTest, PrintAttrWritesEachCharacterAndMovesRight) {
  VirtualScreen s;
  s.locate(1, 26);
  s.print_attr("AB", kAttrRed);
  EXPECT_EQ(s.cell(1, 26).ch, 'A');
  EXPECT_EQ(s.cell(1, 27).ch, 'B');
  EXPECT_EQ(s.cell(1, 26).attr, kAttrRed);
  EXPECT_EQ(s.cell(1, 27).attr, kAttrRed);
  EXPECT_EQ(s.cell(1, 28).ch, ' ');
  // (1, 28) packs as 256 + 28 = 284, just after the "B".
  EXPECT_EQ(s.get_cursor(), 1 * 256 + 28);

  // An empty print must neither count as a change nor move the cursor.
  const uint64_t before = s.version();
  s.print_attr("", kAttrReverse);
  EXPECT_EQ(s.version(), before);
  EXPECT_EQ(s.get_cursor(), 1 * 256 + 28);
}

TEST(ScreenTest, PrintAttrNeitherWrapsNorScrollsAndDropsWhatPassesColumn79) {
  VirtualScreen s;
  // From column 77 only three cells remain, so "Z" is dropped. A wrap or scroll would have moved
  // "WXY" up into row 23, which the test checks stays blank.
  s.locate(24, 77);
  s.print_blink("WXYZ");
  EXPECT_EQ(trimmed_row(s, 24), std::string(77, ' ') + "WXY");
  EXPECT_EQ(s.cell(24, 79).attr, kAttrBlink);
  EXPECT_EQ(trimmed_row(s, 23), "");
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.col(), 79);
}

TEST(ScreenTest, CursorMovesAreClampedAtTheEdges) {
  VirtualScreen s;
  s.cursor_up();
  s.cursor_left();
  EXPECT_EQ(s.get_cursor(), 0);
  // Out-of-range coordinates are clamped, not refused: (30, 100) becomes (24, 79), which packs as
  // 6144 + 79 = 6223.
  s.locate(30, 100);
  EXPECT_EQ(s.get_cursor(), 24 * 256 + 79);
  s.cursor_down();
  s.cursor_right();
  EXPECT_EQ(s.get_cursor(), 24 * 256 + 79);
  s.locate(5, 5);
  s.cursor_down();
  s.cursor_right();
  EXPECT_EQ(s.get_cursor(), 6 * 256 + 6);
}

TEST(ScreenTest, ClearBelowBlanksOnlyTheRowsUnderTheCursorAndNothingOnTheLastRow) {
  VirtualScreen s;
  fill_marked(s);
  // On the last row nothing lies below, so the version must stay the same and row 24 keeps its
  // 'Y'.
  s.locate(24, 10);
  const uint64_t before = s.version();
  s.clear_below();
  EXPECT_EQ(s.version(), before);
  EXPECT_EQ(s.cell(24, 0).ch, 'Y');

  // Only rows 21 to 24 are blanked; the cursor's own row keeps all its letters, so cell (20, 79)
  // is still 'U'.
  s.locate(20, 10);
  s.clear_below();
  EXPECT_EQ(s.get_cursor(), 20 * 256 + 10);
  EXPECT_EQ(s.cell(20, 79).ch, 'U');
  for (int r = 21; r < VirtualScreen::kRows; ++r) {
    EXPECT_EQ(trimmed_row(s, r), "");
    EXPECT_EQ(s.cell(r, 3).attr, kAttrNormal);
  }
}

TEST(ScreenTest, ClearToEndOfLineBlanksFromTheCursorAndLeavesItThere) {
  VirtualScreen s;
  fill_marked(s);
  // Columns 70 to 79 become normal blanks, columns 0 to 69 keep red 'D', and row 4 is untouched.
  s.locate(3, 70);
  s.clear_to_end_of_line();
  EXPECT_EQ(trimmed_row(s, 3), std::string(70, 'D'));
  EXPECT_EQ(s.cell(3, 75).attr, kAttrNormal);
  EXPECT_EQ(s.cell(3, 69).attr, kAttrRed);
  EXPECT_EQ(s.get_cursor(), 3 * 256 + 70);
  EXPECT_EQ(s.cell(4, 0).ch, 'E');
}

TEST(ScreenTest, InsertLinePushesRowsDownLosesTheBottomAndGoesToColumn0) {
  VirtualScreen s;
  fill_marked(s);
  // Rows 22 and 23 shift to 23 and 24, and the old bottom row falls off. The cursor goes to column
  // 0 of row 22 whatever its column was.
  s.locate(22, 33);
  s.insert_line();
  EXPECT_EQ(s.get_cursor(), 22 * 256);
  EXPECT_EQ(trimmed_row(s, 22), "");
  EXPECT_EQ(s.cell(22, 0).attr, kAttrNormal);
  EXPECT_EQ(s.cell(23, 0).ch, 'W');
  EXPECT_EQ(s.cell(24, 0).ch, 'X');  // 'Y' of the bottom row is gone
  EXPECT_EQ(s.cell(21, 0).ch, 'V');
}

TEST(ScreenTest, TeletypeKeepsTheCellAttributeAndHandlesCrLfAndBell) {
  VirtualScreen s;
  s.locate(2, 0);
  s.print_reverse("    ");
  s.locate(2, 0);
  // Trace: 'a' and 'b' land at (2,0) and (2,1) and keep the reverse attribute already there, and
  // the bell prints nothing. CR returns to column 0 where 'X' replaces 'a', LF moves to row 3
  // keeping column 1, and 'Y' lands at (3,1), leaving the cursor at (3,2).
  s.teletype("ab\a\rX\nY");
  EXPECT_EQ(trimmed_row(s, 2), "Xb");
  EXPECT_EQ(s.cell(2, 0).attr, kAttrReverse);
  EXPECT_EQ(s.cell(3, 1).ch, 'Y');
  EXPECT_EQ(s.get_cursor(), 3 * 256 + 2);
  EXPECT_EQ(s.bells(), 1);
}

TEST(ScreenTest, TeletypeWrapsAfterColumn80AndScrollsAtTheBottom) {
  VirtualScreen s;
  s.locate(0, 0);
  s.print_attr("top", kAttrRed);
  s.locate(24, 0);
  s.print_attr("bottom", kAttrRed);
  s.locate(24, 78);
  s.teletype("123");                 // 1 and 2 fill the row, 3 starts a new one that scrolls in
  EXPECT_EQ(trimmed_row(s, 0), "");  // "top" scrolled off
  EXPECT_EQ(trimmed_row(s, 23), "bottom" + std::string(72, ' ') + "12");
  EXPECT_EQ(trimmed_row(s, 24), "3");
  EXPECT_EQ(s.cell(24, 5).attr, kAttrNormal);  // the new line is blank normal
  EXPECT_EQ(s.get_cursor(), 24 * 256 + 1);

  // CR then LF on the bottom row scrolls once more, so "3" moves up to row 23 and the cursor ends
  // at (24, 0).
  s.teletype("\r\n");
  EXPECT_EQ(trimmed_row(s, 23), "3");
  EXPECT_EQ(trimmed_row(s, 24), "");
  EXPECT_EQ(s.get_cursor(), 24 * 256);
}

// Whole strings take a faster path than single characters; both must leave the same screen.
TEST(ScreenTest, TeletypeOfAStringEqualsTeletypeCharacterByCharacter) {
  // 2100 printable characters cycle through 90 codes from '!' and overflow the 2000 cells, so both
  // paths must wrap and scroll. The inserted CR LF, bell, backspaces and lone LF mix control
  // handling into the run.
  std::string text;
  for (int i = 0; i < 2100; ++i) text.push_back(static_cast<char>('!' + i % 90));
  text.insert(100, "\r\n");
  text.insert(300, "\a\b\b");
  text.insert(500, 1, '\n');
  VirtualScreen whole;
  VirtualScreen single;
  for (VirtualScreen* s : {&whole, &single}) {
    // Both screens start alike, with reverse cells under the cursor, so the two paths' attribute
    // keeping is compared as well.
    s->locate(3, 70);
    s->print_reverse("xxxxxxxxxx");
    s->locate(3, 75);
  }
  whole.teletype(text);
  for (const char c : text) single.teletype(c);
  for (int r = 0; r < VirtualScreen::kRows; ++r) {
    EXPECT_EQ(whole.row_text(r), single.row_text(r)) << "row " << r;
  }
  EXPECT_EQ(whole.get_cursor(), single.get_cursor());
  EXPECT_EQ(whole.bells(), single.bells());
}

TEST(ScreenTest, VersionChangesWithEveryVisibleChange) {
  VirtualScreen s;
  uint64_t v = s.version();
  // Reports whether version moved since the last call and then remembers it, so each expectation
  // checks only the step before it.
  const auto changed = [&] {
    const bool c = s.version() != v;
    v = s.version();
    return c;
  };
  s.teletype('x');
  EXPECT_TRUE(changed());
  // A cursor move alone counts as a visible change.
  s.locate(4, 4);
  EXPECT_TRUE(changed());
  s.print_attr("z", kAttrNormal);
  EXPECT_TRUE(changed());
  s.clear_to_end_of_line();
  EXPECT_TRUE(changed());
}

}  // namespace
}  // namespace tv
