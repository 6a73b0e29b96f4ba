#ifndef TALLYVANE_FRAMEWORK_OUTPUT_H_
#define TALLYVANE_FRAMEWORK_OUTPUT_H_

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/number.h"
#include "framework/edit_mask.h"
#include "host/byte_sink.h"

namespace tv {

enum class Device { kConsole, kPrinter };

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

  std::string scratch_;
  std::unique_ptr<char[]> line_;
  size_t line_room_ = 0;
};

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_OUTPUT_H_
