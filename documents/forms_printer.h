#ifndef TALLYVANE_DOCUMENTS_FORMS_PRINTER_H_
#define TALLYVANE_DOCUMENTS_FORMS_PRINTER_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/code_page_437.h"

namespace tv {

// The continuous-forms printer the reports were written for, emulated from the bytes they send:
// it turns the report's byte stream into forms (pages) of printed lines, so that a renderer can
// lay each form out as that printer would have put it on paper.
//
// Positions are in the printer's own steps: across the carriage in 1/120 inch, down the form in
// 1/216 inch, both exact for every pitch and line spacing the printer knows.

inline constexpr int kColumnStepsPerInch = 120;
inline constexpr int kLineStepsPerInch = 216;

// Character widths in column steps.
inline constexpr int kPicaWidth = 12;           // 10 characters an inch
inline constexpr int kEliteWidth = 10;          // 12 an inch
inline constexpr int kCondensedPicaWidth = 7;   // 17.1 an inch
inline constexpr int kCondensedEliteWidth = 6;  // 20 an inch

// The wide carriage: 13.6 inches of print line; anything beyond it is cut off.
inline constexpr int kCarriageWidth = 1632;
// What fits on an 8 1/2 inch form: 8 inches of print line.
inline constexpr int kNarrowCarriageWidth = 960;
// 11 inches.
inline constexpr int kDefaultFormLength = 11 * kLineStepsPerInch;
inline constexpr int kSixLinesAnInch = kLineStepsPerInch / 6;

// One character put on paper: its left edge, its width (the pitch it was printed in) and the
// byte the report sent.
struct PrintedChar {
  uint16_t column;  // column steps from the left end of the carriage
  uint8_t width;    // column steps
  uint8_t code;     // the byte, drawn from the PC character set
};

// The characters struck at one position of the form, in the order they were printed.
struct PrintedLine {
  int top = 0;      // line steps from the top of the form
  int spacing = 0;  // the line spacing in force when the line was printed
  std::vector<PrintedChar> chars;
};

// One form of the continuous paper as it leaves the printer.
struct PrintedForm {
  int length = kDefaultFormLength;  // line steps
  int right_edge = 0;               // column steps: where the rightmost character ends
  std::vector<PrintedLine> lines;   // top to bottom; only lines with characters
  // Lines of `lines` in use: the vectors are kept from form to form to spare allocations.
  size_t line_count = 0;
  bool blank() const { return line_count == 0; }
};

// Receives the forms in order.
class FormStack {
 public:
  virtual ~FormStack() = default;
  virtual void take_form(const PrintedForm& form) = 0;
};

// The printer: feed it the report's bytes in pieces of any size; finish() tears off the last
// form. Empty forms between printed ones are handed over (a report may leave a page blank);
// empty forms at the end are not. When bytes arrived but nothing was printed, one empty form is.
class FormsPrinter {
 public:
  // What a form keeps of its lines: every character for a renderer, or only its first
  // character for a stack that counts the forms. Whether a form is blank is all a count needs,
  // so once a form has a character the text, carriage returns and tabs that follow move
  // nothing that can change it: a report of millions of lines is counted by the bytes that
  // feed lines and change the type, passed sixteen at a time.
  enum class Detail : uint8_t { kEveryCharacter, kFormsOnly };

  explicit FormsPrinter(FormStack& stack, Detail detail = Detail::kEveryCharacter);
  FormsPrinter(const FormsPrinter&) = delete;
  FormsPrinter& operator=(const FormsPrinter&) = delete;

  void feed(std::string_view bytes);
  void finish();

 private:
  enum class State : uint8_t { kText, kEscape, kParameters, kSkip, kUntilNul };

  void reset();
  void control(unsigned char byte);
  void escape(unsigned char command);
  void escape_done();
  // The steps of escape_done(); the first three return whether the command was theirs.
  bool vertical_motion();      // line spacing, a line feed of n steps, the form length
  bool horizontal_motion();    // pitch, absolute and relative column
  bool tab_list();             // the start of a list of tab stops
  void skip_following_data();  // graphics and other data that follow the command
  void print(unsigned char byte);
  const unsigned char* pass_text(const unsigned char* p, const unsigned char* end);
  const unsigned char* pass_printed_form(const unsigned char* p, const unsigned char* end);
  bool line_has_char() const;
  bool form_has_char() const { return form_.line_count > 0 || line_has_char(); }
  void tab();
  void line_feed(int steps);
  void form_feed();
  void end_line();
  void end_form();
  int char_width() const;

  FormStack& stack_;
  const Detail detail_;
  PrintedForm form_;
  State state_ = State::kText;
  unsigned char command_ = 0;              // the ESC command being read
  std::array<unsigned char, 3> params_{};  // its parameters so far
  int params_wanted_ = 0;
  int params_got_ = 0;
  int64_t skip_ = 0;  // data bytes still to pass over (graphics)
  bool fed_ = false;
  int blank_forms_ = 0;  // empty forms not yet handed over
  bool any_form_ = false;

  // The printer's settings (ESC @ restores them).
  int pitch_width_ = kPicaWidth;
  bool condensed_ = false;
  int spacing_ = kSixLinesAnInch;
  int form_length_ = kDefaultFormLength;
  std::vector<int> tab_stops_;  // columns; empty: every 8 columns
  std::vector<int> new_tab_stops_;

  // The head: where the next character goes.
  int column_ = 0;
  int top_ = 0;
};

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_FORMS_PRINTER_H_
