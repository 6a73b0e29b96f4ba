#include "host/console.h"

#include <algorithm>

#include "base/error.h"
#include "host/interrupt.h"

namespace tv {
namespace {

constexpr int kBackspaceKey = 8;
constexpr int kDeleteKey = 127;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void Console::write(std::string_view bytes) {
  throw_if_interrupted();
  if (keeping_written_) written_.append(bytes);
  screen_.teletype(bytes);
  terminal_.screen_changed(screen_);
}

std::string Console::read_line() {
  throw_if_interrupted();
  terminal_.before_input(screen_);
  std::string line;
  for (;;) {
    const int key = next_key();
    throw_if_interrupted();
    if (key == kEndOfInput) throw InputEnded();
    if (key == kEnter) break;
    if (key == kBackspaceKey || key == kDeleteKey) {
      if (!line.empty()) {
        line.pop_back();
        erase_last_echo();
      }
      continue;
    }
    // Function and cursor keys and control characters have no place in a typed answer.
    if (key >= kExtendedKey || key < ' ') continue;
    if (static_cast<int>(line.size()) >= kMaxLine) continue;
    line.push_back(static_cast<char>(key));
    screen_.teletype(static_cast<char>(key));
    terminal_.screen_changed(screen_);
  }
  screen_.teletype(kLineEnd);
  terminal_.screen_changed(screen_);
  return line;
}

int Console::read_key() {
  throw_if_interrupted();
  terminal_.before_input(screen_);
  const int key = next_key();
  throw_if_interrupted();
  if (key == kEndOfInput) throw InputEnded();
  return key >= kExtendedKey ? key - kExtendedKey : key;
}

int Console::next_key() {
  if (!has_typed_ahead()) {
    // A password may have been among the keystrokes: they do not stay in memory.
    std::fill(typed_ahead_.begin(), typed_ahead_.end(), '\0');
    typed_ahead_.clear();
    ahead_pos_ = 0;
    return terminal_.next_key();
  }
  const auto byte = static_cast<unsigned char>(typed_ahead_[ahead_pos_++]);
  // A line end typed ahead is Enter, as the script mode reads one.
  return byte == '\r' || byte == '\n' ? kEnter : byte;
}

// Takes the last echoed character off the screen; after a wrap it stands at the end of the row
// above.
void Console::erase_last_echo() {
  const int row = screen_.row();
  const int col = screen_.col();
  if (col > 0) {
    screen_.locate(row, col - 1);
    screen_.teletype(' ');
    screen_.locate(row, col - 1);
  } else if (row > 0) {
    screen_.locate(row - 1, VirtualScreen::kCols - 1);
    screen_.teletype(' ');
    screen_.locate(row - 1, VirtualScreen::kCols - 1);
  }
  terminal_.screen_changed(screen_);
}

}  // namespace tv
