#ifndef TALLYVANE_HOST_TERMINAL_H_
#define TALLYVANE_HOST_TERMINAL_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/screen.h"

namespace tv {

// A keystroke value that means standard input has ended.
inline constexpr int kEndOfInput = -1;
inline constexpr int kEnter = 13;
// Added by a terminal to the second PC code of a function or cursor key, so that line input can
// tell it from a typed character; Console::read_key() delivers the second code alone.
inline constexpr int kExtendedKey = 0x100;

// The operator's side of the screen and keyboard: shows the virtual screen and delivers
// keystrokes. Implemented by the script mode (standard input is not a terminal) and the
// terminal mode (ncurses); the tests use ScriptedKeys (tests/support/doubles.h).
class Terminal {
 public:
  virtual ~Terminal() = default;
  // The screen changed; cheap, may redraw at most every ~30 ms.
  virtual void screen_changed(const VirtualScreen& screen) = 0;
  // The program is about to wait for input: show the screen now (script mode: a snapshot if
  // the screen changed since the last one).
  virtual void before_input(const VirtualScreen& screen) = 0;
  // One keystroke: a byte; Enter gives 13; function and cursor keys give their second PC code
  // plus kExtendedKey. kEndOfInput when input has ended.
  virtual int next_key() = 0;
  // The run ends: last snapshot, terminal restored. Safe to call more than once.
  virtual void finish(const VirtualScreen& screen) = 0;
  // A one-line host notice (not part of the program's screen) on the status line, the last
  // row, until a call with "" takes it away. A terminal without one shows nothing.
  virtual void show_notice(std::string_view /*text*/) {}
  // True when an operator watches the screen, whose last rows stay on the terminal when the run
  // ends; false in script mode, where the run's last words must also go to standard error.
  virtual bool watched() const { return false; }
};

// Script mode: keystrokes are the bytes read from `keys_fd` (standard input; CR, LF and CR LF
// each one Enter), and every wait for input (and the end) writes a snapshot to `snapshot_fd`
// when the screen changed: the 25 rows without trailing spaces, each followed by LF, then a
// line holding only a form feed. A `snapshot_fd` of -1 writes none (--screen none).
class ScriptTerminal : public Terminal {
 public:
  // Reads from the file descriptor `keys_fd`; snapshots go to `snapshot_fd` (-1 for none).
  ScriptTerminal(int keys_fd, int snapshot_fd);
  void screen_changed(const VirtualScreen& screen) override;
  void before_input(const VirtualScreen& screen) override;
  int next_key() override;
  void finish(const VirtualScreen& screen) override;

  static std::string snapshot_text(const VirtualScreen& screen);

 private:
  int read_byte();
  void snapshot_if_changed(const VirtualScreen& screen);

  int keys_fd_;
  int snapshot_fd_;
  uint64_t last_version_ = ~uint64_t{0};
  bool pending_lf_skip_ = false;
  std::vector<char> buffer_;
  size_t buffer_pos_ = 0;
  bool ended_ = false;
};

// The ncurses terminal mode. Throws HostError when the terminal cannot place the cursor (TERM
// dumb and the like) or is smaller than 80x25. A terminal made smaller than 80x25 during the
// run shows a one-line notice instead of the screen until it is large enough again. At the end
// the final screen's rows stay on the restored terminal, so the last words remain readable.
// Takes the character type of the operator's locale: each byte of the screen shows as its PC
// character where the locale's character set has it, else as the nearest ASCII character
// (base/code_page_437.h). NO_COLOR in the environment, with any value, draws it without colours.
std::unique_ptr<Terminal> make_curses_terminal();

}  // namespace tv

#endif  // TALLYVANE_HOST_TERMINAL_H_
