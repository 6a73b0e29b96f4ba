#ifndef TALLYVANE_HOST_CONSOLE_H_
#define TALLYVANE_HOST_CONSOLE_H_

#include <string>
#include <string_view>
#include <utility>

#include "host/byte_sink.h"
#include "host/screen.h"
#include "host/terminal.h"

namespace tv {

// The DOS console: the screen with its teletype output, line input with echo and editing,
// keystrokes without echo. It is also the byte sink of the console device of the output
// facility.
class Console : public ByteSink {
 public:
  static constexpr int kMaxLine = 254;

  Console(VirtualScreen& screen, Terminal& terminal) : screen_(screen), terminal_(terminal) {}

  // ByteSink: teletype output onto the screen.
  void write(std::string_view bytes) override;

  // Reads a line with echo and Backspace editing, at most 254 characters; Enter ends it and a
  // line end (CR LF) is echoed. Backspace is 8 or 127; further characters past 254, control
  // characters and function or cursor keys are ignored. Throws InputEnded when input ends.
  std::string read_line();
  // One keystroke without echo (Enter is 13). Throws InputEnded when input ends.
  int read_key();

  // Keystrokes that come before the terminal's, as if typed ahead: the answers of a run that
  // no operator attends. read_line() and read_key() take them first, and echo them as typed.
  void type_ahead(std::string_view keys) { typed_ahead_.append(keys); }
  bool has_typed_ahead() const { return ahead_pos_ < typed_ahead_.size(); }

  // While on, a copy of the teletype output is kept until take_written() takes it: what the
  // program said to an answer it was given.
  void keep_written(bool on) {
    keeping_written_ = on;
    written_.clear();
  }
  std::string take_written() { return std::exchange(written_, {}); }

  VirtualScreen& screen() { return screen_; }
  Terminal& terminal() { return terminal_; }

  // Direct (BIOS-style) screen writes at the cursor, outside the teletype output. Each one tells
  // the terminal that the screen changed, so that no caller can leave it showing an old screen.
  // Rows and columns are 0-based here.
  void locate(int row, int col) {
    screen_.locate(row, col);
    changed();
  }
  void print_attr(std::string_view text, uint8_t attr) {
    screen_.print_attr(text, attr);
    changed();
  }
  void clear_screen() {
    screen_.clear_screen();
    changed();
  }
  void clear_to_end_of_line() {
    screen_.clear_to_end_of_line();
    changed();
  }
  void cursor_home() {
    screen_.cursor_home();
    changed();
  }

 private:
  // Tells the terminal that the screen changed.
  void changed() { terminal_.screen_changed(screen_); }
  void erase_last_echo();
  // The next keystroke: typed ahead, else the terminal's.
  int next_key();

  VirtualScreen& screen_;
  Terminal& terminal_;
  std::string typed_ahead_;
  size_t ahead_pos_ = 0;
  bool keeping_written_ = false;
  std::string written_;
};

}  // namespace tv

#endif  // TALLYVANE_HOST_CONSOLE_H_
