#include "host/screen.h"

#include <algorithm>

namespace tv {
namespace {

constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;

}  // namespace

VirtualScreen::VirtualScreen() {
  fill_rows(0, kRows - 1, kAttrNormal);
}

void VirtualScreen::clear_screen() {
  fill_rows(0, kRows - 1, kAttrNormal);
  cursor_home();
}

// The BIOS does not check the position; here a position off the screen is clamped to its edge
// so that no later write can land outside the 80x25 cells.
void VirtualScreen::locate(int row, int col) {
  row_ = std::clamp(row, 0, kRows - 1);
  col_ = std::clamp(col, 0, kCols - 1);
  ++version_;
}

void VirtualScreen::insert_line() {
  for (int r = kRows - 1; r > row_; --r) cells_[r] = cells_[r - 1];
  fill_rows(row_, row_, kAttrNormal);
  locate(row_, 0);
}

void VirtualScreen::clear_to_end_of_line() {
  auto& row = cells_[row_];
  std::fill(row.begin() + col_, row.end(), Cell{' ', kAttrNormal});
  ++version_;
}

void VirtualScreen::clear_below() {
  if (row_ == kRows - 1) return;
  fill_rows(row_ + 1, kRows - 1, kAttrNormal);
}

// Characters that would fall past column 79 are dropped: the BIOS write does not wrap.
void VirtualScreen::print_attr(std::string_view text, uint8_t attr) {
  if (text.empty()) return;
  auto& row = cells_[row_];
  const size_t shown = std::min(text.size(), static_cast<size_t>(kCols - col_));
  for (size_t i = 0; i < shown; ++i) row[static_cast<size_t>(col_) + i] = Cell{text[i], attr};
  // The cursor moves on by the whole text (held at the last column).
  locate(row_, col_ + static_cast<int>(std::min(text.size(), static_cast<size_t>(kCols))));
}

void VirtualScreen::teletype(char c) {
  switch (c) {
    case kBell:
      ++bells_;
      return;
    case kBackspace:
      if (col_ > 0) --col_;
      break;
    case kCarriageReturn:
      col_ = 0;
      break;
    case kLineFeed:
      if (row_ == kRows - 1) {
        scroll_up();
      } else {
        ++row_;
      }
      break;
    default:
      cells_[row_][col_].ch = c;
      if (++col_ == kCols) {
        col_ = 0;
        if (row_ == kRows - 1) {
          scroll_up();
        } else {
          ++row_;
        }
      }
      break;
  }
  ++version_;
}

// The reports write a progress line for every record: plain characters go straight into the
// row, and only control characters and the end of a row take the slow path.
void VirtualScreen::teletype(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == kBell || c == kBackspace || c == kCarriageReturn || c == kLineFeed ||
        col_ == kCols - 1) {
      teletype(c);
      ++i;
      continue;
    }
    auto& row = cells_[row_];
    const size_t room = static_cast<size_t>(kCols - 1 - col_);
    const size_t end = std::min(text.size(), i + room);
    while (i < end) {
      const char p = text[i];
      if (p == kBell || p == kBackspace || p == kCarriageReturn || p == kLineFeed) break;
      row[col_++].ch = p;
      ++i;
    }
    ++version_;
  }
}

std::string VirtualScreen::row_text(int row) const {
  std::string text(kCols, ' ');
  for (int c = 0; c < kCols; ++c) text[c] = cells_[row][c].ch;
  return text;
}

// The teletype scroll: every row moves up one, a blank normal line comes in at the bottom.
void VirtualScreen::scroll_up() {
  std::copy(cells_.begin() + 1, cells_.end(), cells_.begin());
  fill_rows(kRows - 1, kRows - 1, kAttrNormal);
}

void VirtualScreen::fill_rows(int top, int bottom, uint8_t attr) {
  for (int r = top; r <= bottom; ++r) cells_[r].fill(Cell{' ', attr});
  ++version_;
}

}  // namespace tv
