// The screen is drawn as wide characters, so that the books' PC characters show as themselves.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>

#include "base/code_page_437.h"
#include "base/error.h"
#include "host/interrupt.h"
#include "host/terminal.h"

namespace tv {
namespace {

// A coarse clock is plenty for a 30 ms rate and costs next to nothing per message.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  static time_point now() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
  }
};

// A busy report redraws the terminal no more often than this.
constexpr auto kRedrawInterval = std::chrono::milliseconds(30);
constexpr int kEscapeDelayMs = 25;
// How long one wait for a key lasts before the signal flag is looked at again.
constexpr int kKeyPollMs = 100;

// Where an operator without a usable terminal can still run a report.
constexpr std::string_view kScriptModeHint =
    "; without a terminal (standard input not a terminal) the program runs in script mode, "
    "which needs none";

// Shown instead of the screen while the terminal is too small for it.
constexpr std::string_view kTooSmallNotice =
    "The terminal is smaller than 80x25: make it larger to see the screen.";

bool terminal_gone() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  return ::poll(&in, 1, 0) > 0 && (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// PC colour numbers (blue = 1, green = 2, ...) in the terminal's order.
constexpr std::array<short, 8> kPcToCurses = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                              COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                              COLOR_YELLOW, COLOR_WHITE};

// NO_COLOR in the environment, whatever its value (an empty one too), asks for a screen
// without colours.
bool colours_refused() {
  return std::getenv("NO_COLOR") != nullptr;
}

// Whether the terminal's character set (the locale's) has `c` as one column's character.
bool locale_can_show(char32_t c) {
  const auto wide = static_cast<wchar_t>(c);
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, wide, &state) != static_cast<size_t>(-1) && ::wcwidth(wide) == 1;
}

// The screen's rows as lines in the terminal's character set, trailing spaces and trailing
// blank rows dropped.
std::string final_screen_text(const VirtualScreen& screen, const Cp437Glyphs& glyphs) {
  std::string text;
  size_t kept = 0;  // the length up to the last row that is not blank
  for (int r = 0; r < VirtualScreen::kRows; ++r) {
    int end = VirtualScreen::kCols;
    while (end > 0 && glyphs[static_cast<unsigned char>(screen.cell(r, end - 1).ch)] == U' ') {
      --end;
    }
    for (int c = 0; c < end; ++c) {
      char bytes[MB_LEN_MAX];
      std::mbstate_t state{};
      const char32_t glyph = glyphs[static_cast<unsigned char>(screen.cell(r, c).ch)];
      const size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state);
      if (length != static_cast<size_t>(-1)) text.append(bytes, length);
    }
    text += '\n';
    if (end > 0) kept = text.size();
  }
  text.resize(kept);
  return text;
}

// How a PC attribute is drawn: the terminal's attributes and a colour pair (0 for none).
struct CellLook {
  attr_t attrs = A_NORMAL;
  short pair = 0;
};

struct KeyCode {
  int curses;
  int pc;  // the second code of the PC keyboard
};
constexpr KeyCode kExtendedKeys[] = {
    {KEY_UP, 72},     {KEY_DOWN, 80},   {KEY_LEFT, 75},  {KEY_RIGHT, 77}, {KEY_HOME, 71},
    {KEY_END, 79},    {KEY_PPAGE, 73},  {KEY_NPAGE, 81}, {KEY_IC, 82},    {KEY_DC, 83},
    {KEY_F(1), 59},   {KEY_F(2), 60},   {KEY_F(3), 61},  {KEY_F(4), 62},  {KEY_F(5), 63},
    {KEY_F(6), 64},   {KEY_F(7), 65},   {KEY_F(8), 66},  {KEY_F(9), 67},  {KEY_F(10), 68},
    {KEY_F(11), 133}, {KEY_F(12), 134},
};

class CursesTerminal : public Terminal {
 public:
  CursesTerminal() {
    // The locale's character set decides which of the PC characters the terminal can show.
    std::setlocale(LC_CTYPE, "");
    glyphs_ = cp437_glyphs(locale_can_show);
    term_ = newterm(nullptr, stdout, stdin);
    if (term_ == nullptr) {
      const char* term = std::getenv("TERM");
      throw HostError("cannot start the terminal: TERM \"" +
                      std::string(term == nullptr ? "" : term) + "\" is not set or not known" +
                      std::string(kScriptModeHint));
    }
    set_term(term_);
    active_ = true;
    const char* cursor_address = tigetstr("cup");
    if (cursor_address == nullptr || cursor_address == reinterpret_cast<char*>(-1)) {
      const char* name = termname();
      const std::string term = name == nullptr ? "" : name;
      restore();
      throw HostError("the terminal \"" + term +
                      "\" cannot place the cursor, which the screen needs" +
                      std::string(kScriptModeHint));
    }
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    if (rows < VirtualScreen::kRows || cols < VirtualScreen::kCols) {
      restore();
      throw HostError("the terminal has " + std::to_string(cols) + " columns and " +
                      std::to_string(rows) + " rows; the program needs at least " +
                      std::to_string(VirtualScreen::kCols) + " columns and " +
                      std::to_string(VirtualScreen::kRows) + " rows");
    }
    cbreak();  // Ctrl-C still interrupts
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(kEscapeDelayMs);
    timeout(kKeyPollMs);
    colours_ = !colours_refused() && has_colors() && start_color() == OK && COLOR_PAIRS > 64;
  }
  ~CursesTerminal() override { restore(); }
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void screen_changed(const VirtualScreen& screen) override {
    shown_ = &screen;
    if (!active_ || screen.version() == drawn_version_) return;
    const auto now = Clock::now();
    if (now - last_draw_ >= kRedrawInterval) draw(screen);
  }

  void before_input(const VirtualScreen& screen) override {
    shown_ = &screen;
    if (active_ && screen.version() != drawn_version_) draw(screen);
  }

  int next_key() override {
    if (!active_) return kEndOfInput;
    for (;;) {
      // The echo of the last key must be on the terminal before waiting for the next one.
      if (shown_ != nullptr && shown_->version() != drawn_version_) draw(*shown_);
      const int ch = getch();
      throw_if_interrupted();
      if (ch == ERR) {
        // No key within the poll time (the signal flag is looked at between waits), or the
        // terminal is gone.
        if (terminal_gone()) return kEndOfInput;
        continue;
      }
      if (ch == KEY_RESIZE) {
        drawn_version_ = ~uint64_t{0};
        clear();
        continue;
      }
      if (ch == '\r' || ch == '\n' || ch == KEY_ENTER) return kEnter;
      if (ch == KEY_BACKSPACE) return '\b';
      if (ch < KEY_MIN) return ch & 0xff;
      for (const KeyCode& k : kExtendedKeys) {
        if (k.curses == ch) return kExtendedKey + k.pc;
      }
      // Other special keys have no PC counterpart the programs know.
    }
  }

  void finish(const VirtualScreen& screen) override {
    if (!active_) return;
    before_input(screen);
    restore();
    // The restore takes the screen away; the operator still needs its last words (a trap
    // report asks for its error type and line number).
    const std::string text = final_screen_text(screen, glyphs_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

  bool watched() const override { return true; }

  void show_notice(std::string_view text) override {
    notice_ = text;
    if (!active_) return;
    drawn_version_ = ~uint64_t{0};
    if (shown_ != nullptr) {
      draw(*shown_);
    } else {
      draw_notice();
      refresh();
    }
  }

 private:
  void restore() {
    if (!active_) return;
    active_ = false;
    endwin();
    delscreen(term_);
    term_ = nullptr;
    std::fflush(stdout);
  }

  CellLook look_of(uint8_t pc) {
    CellLook look;
    if (pc == kAttrNormal) return look;
    const int fg = pc & 7;
    const int bg = (pc >> 4) & 7;
    if (colours_) {
      look.pair = static_cast<short>(1 + fg * 8 + bg);
      if (!pair_ready_[look.pair]) {
        init_pair(look.pair, kPcToCurses[fg], kPcToCurses[bg]);
        pair_ready_[look.pair] = true;
      }
    } else if (bg != 0) {
      // Without colours a background marks what the colours would: the menu title, a field.
      look.attrs |= A_REVERSE;
    }
    if ((pc & 0x08) != 0) look.attrs |= A_BOLD;
    if ((pc & 0x80) != 0) look.attrs |= A_BLINK;
    return look;
  }

  bool large_enough() const {
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    return rows >= VirtualScreen::kRows && cols >= VirtualScreen::kCols;
  }

  // The terminal takes a new size at a refresh; while it is too small the notice stands alone.
  bool show_if_too_small() {
    if (large_enough()) return false;
    erase();
    const int cols = getmaxx(stdscr);
    mvaddnstr(0, 0, kTooSmallNotice.data(),
              std::min(cols, static_cast<int>(kTooSmallNotice.size())));
    refresh();
    if (large_enough()) {
      clear();  // grown again at that refresh: everything is drawn anew
      return false;
    }
    return true;
  }

  void draw_notice() {
    if (notice_.empty()) return;
    std::string line = notice_.substr(0, VirtualScreen::kCols);
    line.resize(VirtualScreen::kCols, ' ');
    attron(A_REVERSE);
    mvaddnstr(VirtualScreen::kRows - 1, 0, line.c_str(), VirtualScreen::kCols);
    attroff(A_REVERSE);
  }

  void draw(const VirtualScreen& screen) {
    drawn_version_ = screen.version();
    last_draw_ = Clock::now();
    if (show_if_too_small()) return;
    std::array<cchar_t, VirtualScreen::kCols> row{};
    for (int r = 0; r < VirtualScreen::kRows; ++r) {
      for (int c = 0; c < VirtualScreen::kCols; ++c) {
        const Cell& cell = screen.cell(r, c);
        const CellLook shown = look_of(cell.attr);
        const wchar_t text[] = {static_cast<wchar_t>(glyphs_[static_cast<unsigned char>(cell.ch)]),
                                L'\0'};
        setcchar(&row[c], text, shown.attrs, shown.pair, nullptr);
      }
      mvadd_wchnstr(r, 0, row.data(), VirtualScreen::kCols);
    }
    draw_notice();
    move(screen.row(), screen.col());
    refresh();
    // Made smaller while this was drawn: the notice replaces the screen.
    show_if_too_small();
  }

  std::string notice_;
  SCREEN* term_ = nullptr;
  bool active_ = false;
  bool colours_ = false;
  Cp437Glyphs glyphs_{};  // what the terminal shows for each byte of the screen
  std::array<bool, 65> pair_ready_{};
  const VirtualScreen* shown_ = nullptr;
  uint64_t drawn_version_ = ~uint64_t{0};
  Clock::time_point last_draw_{};
};

}  // namespace

std::unique_ptr<Terminal> make_curses_terminal() {
  return std::make_unique<CursesTerminal>();
}

}  // namespace tv
