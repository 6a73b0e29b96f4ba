#ifndef TALLYVANE_FRAMEWORK_OUTPUT_H_
#define TALLYVANE_FRAMEWORK_OUTPUT_H_

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/number.h"
#include "framework/edit_mask.h"
#include "host/byte_sink.h"

namespace tv {

enum class Device { kConsole, kPrinter };

// Items laid out in memory from a given column by the rules of Output's items of the same
// names, byte for byte what Output would send for them: lines written straight into a device's
// own buffer (Output::room). Each item's bytes must fit the room the caller asked for; the
// bounds below give it.
class LineCursor {
 public:
  // The most a number item writes with its space, a line end, and a tab to column n (a line
  // end and n - 1 spaces when the column is past it).
  static constexpr size_t kNumberRoom = Number::kPlainTextRoom + 1;
  // A line end: CR LF.
  static constexpr std::string_view kLineEnd = "\r\n";
  static constexpr size_t kLineEndRoom = kLineEnd.size();
  static constexpr size_t tab_room(int n) { return kLineEndRoom + static_cast<size_t>(n - 1); }

  LineCursor(char* at, int column) : at_(at), column_(column) {}

  void text(std::string_view s) {
    at_ = std::copy(s.begin(), s.end(), at_);
    column_ += static_cast<int>(s.size());
  }
  void number(const Number& n);
  void number_last(const Number& n);
  void tab(int n);
  void end_line();
  // Items under an edit mask, then a line end; the mask's room_for() bounds the items.
  void masked(const EditMask& mask, const MaskItem* items, size_t count);

  // Where the next byte goes, and its column.
  char* end() const { return at_; }
  int column() const { return column_; }

 private:
  char* at_;
  int column_;
};

// The line-oriented output facility that every screen line and report line goes through. One
// current device (the console at start) and one column counter for both devices (1-based; it
// returns to 1 after a line end). An output statement is a sequence of calls ending with
// end_line() or, to stay on the line, without it.
class Output {
 public:
  Output(ByteSink& console, ByteSink& printer) : console_(console), printer_(printer) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // A string item, sent unchanged.
  void text(std::string_view s);
  // A number item followed by ";": its plain number text and one trailing space.
  void number(const Number& n);
  // A number item followed by "," or ending the statement: its plain text, no trailing space.
  void number_last(const Number& n);
  // The "," separator: spaces up to the next column that is a multiple of 20.
  void zone();
  // Tab(n), n from 1 to 255; else "TL".
  void tab(int n);
  // A line end: CR LF, column 1.
  void end_line();
  // text(s) then end_line().
  void line(std::string_view s);

  // Items under an edit mask; the line is ended unless `stay_on_line`.
  void masked(const EditMask& mask, std::initializer_list<MaskItem> items,
              bool stay_on_line = false);
  void masked(const EditMask& mask, const MaskItem* items, size_t count, bool stay_on_line = false);

  // Makes the console (or the printer) current; if the other device was current and its
  // column is not 1, a line end is sent to it first.
  void select_console();
  void select_printer();
  Device device() const { return device_; }
  int column() const { return column_; }
  // After the console has read a line (its Enter echoed a line end): the column is 1.
  void input_line_done() { column_ = 1; }

  // Room straight in the current device's own buffer for `size` bytes (ByteSink::room), or
  // nullptr: then the items are sent as usual. Bytes laid out there with a LineCursor from
  // column() leave with commit(), before anything else is sent.
  char* room(size_t size) { return room_ = current().room(size); }
  // The room's bytes up to the cursor's end leave for the device; the column is the cursor's.
  void commit(const LineCursor& line);

  // Raw bytes to the current device, counted in the column like any other characters
  // (printer control bytes).
  void raw(std::string_view bytes) { send(bytes); }

  void flush();

 private:
  void send(std::string_view bytes);
  ByteSink& current() { return device_ == Device::kConsole ? console_ : printer_; }

  ByteSink& console_;
  ByteSink& printer_;
  Device device_ = Device::kConsole;
  int column_ = 1;
  // The buffer a masked line is laid out in, grown to the largest line's room and never
  // cleared: the layout writes each byte of the line once.
  char* line_buffer(size_t room);

  char* room_ = nullptr;  // the room given last
  std::string scratch_;
  std::unique_ptr<char[]> line_;
  size_t line_room_ = 0;
};

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_OUTPUT_H_
