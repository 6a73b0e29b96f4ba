#ifndef TALLYVANE_HOST_SCREEN_H_
#define TALLYVANE_HOST_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// PC text attributes the programs use.
inline constexpr uint8_t kAttrNormal = 7;
inline constexpr uint8_t kAttrRed = 4;
inline constexpr uint8_t kAttrReverse = 112;
inline constexpr uint8_t kAttrBlink = 135;

struct Cell {
  char ch = ' ';
  uint8_t attr = kAttrNormal;
};

// The 80x25 colour text screen, display page 0: the one truth of what the operator sees.
// Coordinates are 0-based (rows 0 to 24, columns 0 to 79). The BIOS operations behave as on a
// PC; teletype() is the console output path (characters at the cursor keeping the cell's
// attribute, CR, LF, wrap after column 80, scroll at the bottom, BEL sounds).
class VirtualScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  VirtualScreen();

  // BIOS operations.
  void clear_screen();
  void locate(int row, int col);
  int get_cursor() const { return row_ * 256 + col_; }  // row x 256 + col
  void cursor_home() { locate(0, 0); }
  void cursor_up() { locate(row_ - 1, col_); }
  void cursor_down() { locate(row_ + 1, col_); }
  void cursor_left() { locate(row_, col_ - 1); }
  void cursor_right() { locate(row_, col_ + 1); }
  void insert_line();
  void clear_to_end_of_line();
  void clear_below();
  // Writes each character with `attr` at the cursor and moves right; no wrap, no scroll.
  void print_attr(std::string_view text, uint8_t attr);
  void print_reverse(std::string_view text) { print_attr(text, kAttrReverse); }
  void print_blink(std::string_view text) { print_attr(text, kAttrBlink); }

  // Console (teletype) output.
  void teletype(char c);
  void teletype(std::string_view text);

  int row() const { return row_; }
  int col() const { return col_; }
  const Cell& cell(int row, int col) const { return cells_[row][col]; }
  std::string row_text(int row) const;  // the 80 characters of a row
  // Raised on every change of a cell or the cursor; snapshots and redraws compare it.
  uint64_t version() const { return version_; }
  // How many times BEL sounded.
  int bells() const { return bells_; }

 private:
  void scroll_up();
  void fill_rows(int top, int bottom, uint8_t attr);

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 0;
  int col_ = 0;
  uint64_t version_ = 0;
  int bells_ = 0;
};

}  // namespace tv

#endif  // TALLYVANE_HOST_SCREEN_H_
