#include "documents/forms_printer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "documents/printer_codes.h"

namespace tv {
namespace {

using printer_codes::kDc2;
using printer_codes::kDel;
using printer_codes::kEscape;
using printer_codes::kFormFeed;
using printer_codes::kLineFeed;
using printer_codes::kNul;
using printer_codes::kReturn;
using printer_codes::kShiftIn;
using printer_codes::kSpace;
using printer_codes::kTab;

constexpr int kTabEvery = 8;
constexpr int kMaxTabStops = 32;
constexpr int kFifteenWidth = 8;  // 15 characters an inch
constexpr int kEighthInch = kLineStepsPerInch / 8;
constexpr int kSevenSeventySeconds = 21;  // 7/72 inch
constexpr int kMaxFormInches = 22;
// A form is at least an inch long: a few bytes must not feed thousands of empty forms.
constexpr int kShortestForm = kLineStepsPerInch;

// The first byte from `p` on that is not text (a control code or DEL), or `end`: sixteen bytes
// a step, for a counted report passes over millions of them.
const unsigned char* find_control(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i last_control = _mm_set1_epi8(static_cast<char>(kSpace - 1));
  const __m128i del = _mm_set1_epi8(static_cast<char>(kDel));
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_control), bytes);
    const int hits = _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(bytes, del)));
    if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
    p += 16;
  }
#endif
  while (p < end && *p >= kSpace && *p != kDel) ++p;
  return p;
}

// The first byte from `p` on that is not a space, or `end`: a line's indent is passed sixteen
// bytes a step too.
const unsigned char* find_not_space(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(static_cast<char>(kSpace));
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int spaces = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, space));
    if (spaces != 0xFFFF) return p + __builtin_ctz(~static_cast<unsigned>(spaces));
    p += 16;
  }
#endif
  while (p < end && *p == kSpace) ++p;
  return p;
}

// The first byte from `p` on that feeds a line, feeds a form, starts an escape or switches
// condensed type, or `end`: what can end a form or change the next form's lines. Reports hold
// few control bytes, and those mostly carriage returns: the others are found among them.
const unsigned char* find_form_control(const unsigned char* p, const unsigned char* end) {
  for (;; ++p) {
    p = find_control(p, end);
    if (p == end) return p;
    switch (*p) {
      case kLineFeed:
      case kFormFeed:
      case kEscape:
      case kShiftIn:
      case kDc2:
        return p;
      default:
        break;
    }
  }
}

}  // namespace

FormsPrinter::FormsPrinter(FormStack& stack, Detail detail) : stack_(stack), detail_(detail) {}

void FormsPrinter::reset() {
  pitch_width_ = kPicaWidth;
  condensed_ = false;
  spacing_ = kSixLinesAnInch;
  form_length_ = kDefaultFormLength;
  tab_stops_.clear();
}

int FormsPrinter::char_width() const {
  if (!condensed_ || pitch_width_ == kFifteenWidth) return pitch_width_;
  return pitch_width_ == kEliteWidth ? kCondensedEliteWidth : kCondensedPicaWidth;
}

void FormsPrinter::feed(std::string_view bytes) {
  if (!bytes.empty()) fed_ = true;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end) {
    const unsigned char b = *p;
    switch (state_) {
      case State::kText:
        if (b >= kSpace && b != kDel) {
          if (detail_ == Detail::kFormsOnly) {
            p = pass_text(p, end);
            break;
          }
          print(b);
        } else if (b == kEscape) {
          state_ = State::kEscape;
        } else {
          control(b);
        }
        ++p;
        break;
      case State::kEscape:
        ++p;
        escape(b);
        break;
      case State::kParameters:
        ++p;
        params_[params_got_++] = b;
        // ESC C 0 n gives the form length in inches: one more byte.
        if (command_ == 'C' && params_got_ == 1 && b == 0) params_wanted_ = 2;
        if (params_got_ == params_wanted_) escape_done();
        break;
      case State::kSkip: {
        const int64_t n = std::min<int64_t>(skip_, end - p);
        p += n;
        skip_ -= n;
        if (skip_ == 0) state_ = State::kText;
        break;
      }
      case State::kUntilNul:
        ++p;
        if (b == kNul) {
          if (command_ == 'D') tab_stops_ = new_tab_stops_;
          state_ = State::kText;
        } else if (command_ == 'D' && static_cast<int>(new_tab_stops_.size()) < kMaxTabStops) {
          new_tab_stops_.push_back(b);
        }
        break;
    }
  }
}

void FormsPrinter::control(unsigned char byte) {
  switch (byte) {
    case kReturn:
      column_ = 0;
      break;
    case kLineFeed:
      line_feed(spacing_);
      break;
    case kFormFeed:
      form_feed();
      break;
    case kTab:
      tab();
      break;
    case kShiftIn:
      condensed_ = true;
      break;
    case kDc2:
      condensed_ = false;
      break;
    default:
      // BEL, NUL, DEL and the control bytes this printer has no use for move nothing.
      break;
  }
}

void FormsPrinter::escape(unsigned char command) {
  command_ = command;
  state_ = State::kText;
  switch (command) {
    case kShiftIn:
      condensed_ = true;
      return;
    case 'M':
      pitch_width_ = kEliteWidth;
      return;
    case 'P':
      pitch_width_ = kPicaWidth;
      return;
    case 'g':
      pitch_width_ = kFifteenWidth;
      return;
    case '0':
      spacing_ = kEighthInch;
      return;
    case '1':
      spacing_ = kSevenSeventySeconds;
      return;
    case '2':
      spacing_ = kSixLinesAnInch;
      return;
    case '@':
      reset();
      return;
    default:
      break;
  }
  params_wanted_ = printer_codes::parameter_count(command);
  params_got_ = 0;
  if (params_wanted_ > 0) state_ = State::kParameters;
}

void FormsPrinter::escape_done() {
  state_ = State::kText;
  // Each step takes the commands that are its own; a setting of type styles, margins or the
  // like is none of theirs: nothing to lay out.
  if (!vertical_motion() && !horizontal_motion() && !tab_list()) skip_following_data();
  if (skip_ > 0) state_ = State::kSkip;
}

bool FormsPrinter::vertical_motion() {
  const int n = params_[0];
  switch (command_) {
    case '3':
      spacing_ = n;
      return true;
    case 'A':
      spacing_ = n * (kLineStepsPerInch / 72);
      return true;
    case '+':
      spacing_ = (n * kLineStepsPerInch + 180) / 360;
      return true;
    case 'J':
      line_feed(n);
      return true;
    case 'C':
      if (params_wanted_ == 1 && n > 0) form_length_ = std::max(kShortestForm, n * spacing_);
      if (params_wanted_ == 2 && params_[1] > 0 && params_[1] <= kMaxFormInches)
        form_length_ = params_[1] * kLineStepsPerInch;
      return true;
    default:
      return false;
  }
}

bool FormsPrinter::horizontal_motion() {
  const int n = params_[0];
  const int word = params_[0] | (params_[1] << 8);
  switch (command_) {
    case '!':
      pitch_width_ = (n & 1) != 0 ? kEliteWidth : kPicaWidth;
      condensed_ = (n & 4) != 0;
      return true;
    case '$':
      column_ = word * (kColumnStepsPerInch / 60);
      return true;
    case '\\':
      column_ = std::max(0, column_ + static_cast<int16_t>(word));
      return true;
    default:
      return false;
  }
}

bool FormsPrinter::tab_list() {
  if (command_ != 'D' && command_ != 'B' && command_ != 'b') return false;
  const int n = params_[0];
  // The first list byte is already read: a NUL there ends the list at once.
  new_tab_stops_.clear();
  if (n == kNul) {
    if (command_ == 'D') tab_stops_.clear();
  } else {
    if (command_ == 'D') new_tab_stops_.push_back(n);
    state_ = State::kUntilNul;
  }
  return true;
}

void FormsPrinter::skip_following_data() {
  const int n = params_[0];
  const int word = params_[0] | (params_[1] << 8);
  switch (command_) {
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
      skip_ = word;
      break;
    case '*':
    case '^': {
      const int columns = params_[1] | (params_[2] << 8);
      const int bytes_per_column = command_ == '^' ? 2 : n < 32 ? 1 : n < 64 ? 3 : 6;
      skip_ = int64_t{columns} * bytes_per_column;
      break;
    }
    case '(':
      skip_ = params_[1] | (params_[2] << 8);
      break;
    default:
      break;
  }
}

void FormsPrinter::print(unsigned char byte) {
  const int width = char_width();
  if (column_ + width > kCarriageWidth) {
    column_ += width;  // cut: the carriage ends here
    return;
  }
  if (byte != kSpace) {
    if (form_.lines.size() <= form_.line_count) form_.lines.emplace_back();
    PrintedLine& line = form_.lines[form_.line_count];
    if (line.chars.empty()) {
      line.top = top_;
      line.spacing = spacing_;
    }
    line.chars.push_back(
        PrintedChar{static_cast<uint16_t>(column_), static_cast<uint8_t>(width), byte});
    form_.right_edge = std::max(form_.right_edge, column_ + width);
  }
  column_ += width;
}

// A run of text when only whether the form is blank is kept. On a form without a character the
// head moves along the run and the first character that fits is printed; a character cut off
// at the end of the carriage leaves the line without one, and so does every character after it
// in the run. On a form with one, the head is not followed: every byte up to the next one that
// feeds a line or changes the type is passed (the next line feed or form feed puts the head
// back at the left margin before any character could count again).
const unsigned char* FormsPrinter::pass_text(const unsigned char* p, const unsigned char* end) {
  if (form_has_char()) return pass_printed_form(p, end);
  const int width = char_width();
  if (!line_has_char()) {
    const unsigned char* const text = find_not_space(p, end);
    column_ += static_cast<int>(text - p) * width;
    p = text;
    if (p == end || *p < kSpace || *p == kDel) return p;
    print(*p++);
    if (form_has_char()) return pass_printed_form(p, end);
  }
  const unsigned char* const stop = find_control(p, end);
  column_ += static_cast<int>(stop - p) * width;
  return stop;
}

// The rest of a form that has a character: its lines are fed here, one after another, until
// the form ends or a byte that feeds a form, starts an escape or switches condensed type.
const unsigned char* FormsPrinter::pass_printed_form(const unsigned char* p,
                                                     const unsigned char* end) {
  while (form_has_char()) {
    p = find_form_control(p, end);
    if (p == end || *p != kLineFeed) return p;
    ++p;
    line_feed(spacing_);
  }
  return p;
}

bool FormsPrinter::line_has_char() const {
  return form_.line_count < form_.lines.size() && !form_.lines[form_.line_count].chars.empty();
}

void FormsPrinter::tab() {
  const int width = char_width();
  const int column = column_ / width;
  if (tab_stops_.empty()) {
    column_ = (column / kTabEvery + 1) * kTabEvery * width;
    return;
  }
  for (const int stop : tab_stops_) {
    if (stop > column) {
      column_ = stop * width;
      return;
    }
  }
}

void FormsPrinter::end_line() {
  if (line_has_char()) ++form_.line_count;
}

void FormsPrinter::line_feed(int steps) {
  end_line();
  column_ = 0;
  top_ += steps;
  while (top_ >= form_length_) {
    top_ -= form_length_;
    end_form();
  }
}

void FormsPrinter::form_feed() {
  end_line();
  end_form();
  top_ = 0;
  column_ = 0;
}

void FormsPrinter::end_form() {
  form_.length = form_length_;
  if (form_.blank()) {
    ++blank_forms_;
    return;
  }
  // Forms left empty between printed ones are part of the report.
  PrintedForm empty;
  for (; blank_forms_ > 0; --blank_forms_) {
    empty.length = form_length_;
    stack_.take_form(empty);
  }
  stack_.take_form(form_);
  any_form_ = true;
  for (size_t i = 0; i < form_.line_count; ++i) form_.lines[i].chars.clear();
  form_.line_count = 0;
  form_.right_edge = 0;
}

void FormsPrinter::finish() {
  end_line();
  if (!form_.blank()) end_form();
  blank_forms_ = 0;
  if (fed_ && !any_form_) {
    PrintedForm empty;
    empty.length = form_length_;
    stack_.take_form(empty);
    any_form_ = true;
  }
}

}  // namespace tv
