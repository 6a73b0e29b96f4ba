/*
 * Runs the program from a stream of keys and writes text snapshots of the screen. next_key() takes
 * bytes from read_byte(), which reads the keys descriptor in 4096-byte chunks, and turns CR, LF
 * and CR LF each into one Enter. before_input() and finish() write a snapshot only when the
 * screen's version has changed since the last one, so a wait with no change adds nothing. A
 * snapshot is the 25 rows with trailing spaces cut, each followed by a newline, then kSnapshotEnd.
 */
#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/error.h"
#include "host/interrupt.h"
#include "host/terminal.h"

namespace tv {
namespace {

constexpr size_t kReadChunk = 4096;
constexpr std::string_view kSnapshotEnd = "\f\n";

// Writes all of `text` to `fd`; throws HostError when the snapshot target fails.
void write_all(int fd, std::string_view text) {
  // write() may take only part of the text; the rest is sent on the next turn. EINTR ends with
  // throw_if_interrupted() when that throws; otherwise the write is tried again.
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) {
        throw_if_interrupted();
        continue;
      }
      throw HostError(std::string("cannot write the screen snapshot: ") + std::strerror(errno));
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::string ScriptTerminal::snapshot_text(const VirtualScreen& screen) {
  std::string text;
  text.reserve(VirtualScreen::kRows * (VirtualScreen::kCols + 1) + kSnapshotEnd.size());
  for (int r = 0; r < VirtualScreen::kRows; ++r) {
    std::string row = screen.row_text(r);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased and the line is empty.
    row.erase(row.find_last_not_of(' ') + 1);
    text += row;
    text += '\n';
  }
  text += kSnapshotEnd;
  return text;
}

ScriptTerminal::ScriptTerminal(int keys_fd, int snapshot_fd)
    : keys_fd_(keys_fd), snapshot_fd_(snapshot_fd) {}

// Script mode shows the screen only at waits for input and at the end.
void ScriptTerminal::screen_changed(const VirtualScreen& /*screen*/) {}

void ScriptTerminal::before_input(const VirtualScreen& screen) {
  snapshot_if_changed(screen);
}

int ScriptTerminal::next_key() {
  for (;;) {
    const int byte = read_byte();
    if (byte == kEndOfInput) return kEndOfInput;
    // pending_lf_skip_ is reset by every byte, so only an LF directly after a CR is skipped:
    // "\r\n\n" gives two Enters.
    const bool skip = pending_lf_skip_ && byte == '\n';
    pending_lf_skip_ = byte == '\r';
    if (skip) continue;  // the LF of a CR LF pair: one Enter
    if (byte == '\r' || byte == '\n') return kEnter;
    return byte;
  }
}

void ScriptTerminal::finish(const VirtualScreen& screen) {
  snapshot_if_changed(screen);
}

int ScriptTerminal::read_byte() {
  if (buffer_pos_ < buffer_.size()) return static_cast<unsigned char>(buffer_[buffer_pos_++]);
  // Once the end of the keys has been seen, or there is no keys descriptor, every call returns
  // kEndOfInput without reading.
  if (ended_ || keys_fd_ < 0) return kEndOfInput;
  buffer_.resize(kReadChunk);
  for (;;) {
    wait_readable(keys_fd_);
    const ssize_t n = ::read(keys_fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) {
      throw_if_interrupted();
      continue;
    }
    if (n < 0) throw HostError(std::string("cannot read the keyboard: ") + std::strerror(errno));
    if (n == 0) {
      buffer_.clear();
      buffer_pos_ = 0;
      ended_ = true;
      return kEndOfInput;
    }
    buffer_.resize(static_cast<size_t>(n));
    // The first byte read is returned at once; the next call takes the byte at index 1 from the
    // buffer.
    buffer_pos_ = 1;
    return static_cast<unsigned char>(buffer_[0]);
  }
}

void ScriptTerminal::snapshot_if_changed(const VirtualScreen& screen) {
  // last_version_ is updated even without a snapshot descriptor, so the version check stays the
  // same either way.
  if (screen.version() == last_version_) return;
  last_version_ = screen.version();
  if (snapshot_fd_ >= 0) write_all(snapshot_fd_, snapshot_text(screen));
}

}  // namespace tv
