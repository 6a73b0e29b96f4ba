#ifndef TALLYVANE_FRAMEWORK_INPUT_H_
#define TALLYVANE_FRAMEWORK_INPUT_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "framework/named_question.h"
#include "framework/run_state.h"

namespace tv {

// The answer to every refused reply of the set-up and the reports' questions.
inline constexpr std::string_view kErrorTryAgain = "Error, try again ";

// One field of an ask() answer.
struct AskField {
  std::string text;
  Number number() const { return Number::parse(text); }
};

// The reads of the keyboard below that ask a named question are handed it (`question`; null for
// a question that takes no named answer): in an unattended run it types its answer at its first
// reading and ends the run when it is asked again (named_question.h).

// Prints the prompt and one space, reads a line and splits it into `field_count` fields
// (commas, quotes); a line that does not split so prints "improper input - reenter" and is
// read again without the prompt.
std::vector<AskField> ask(Run& run, std::string_view prompt, int field_count,
                          NamedQuestion* question = nullptr);
// ask(run, prompt, 1, question)[0].text
std::string ask_text(Run& run, std::string_view prompt, NamedQuestion* question = nullptr);
// ask(run, prompt, 1, question)[0].number()
Number ask_number(Run& run, std::string_view prompt, NamedQuestion* question = nullptr);
// Prints the prompt and one space and returns the whole line as typed: a pause, which an
// unattended run passes with Enter.
std::string ask_line(Run& run, std::string_view prompt);

// Screen positions here are 1-based.
void position_cursor(Console& console, int row, int col);
void draw_labelled_field(Run& run, int row, int col, int width, std::string_view label);
void draw_field(Run& run, int row, int col, int width, std::string_view text);
std::string input_field(Run& run, int row, int col, int width, std::string_view list,
                        std::string_view default_text, NamedQuestion* question = nullptr);
Number input_number_in_range(Run& run, int row, int col, int width, const Number& minimum,
                             const Number& maximum, const Number& value,
                             NamedQuestion* question = nullptr);

// How a one-letter question is put again after a refused answer.
struct OneLetterLook {
  bool clear_screen = false;         // the screen cleared before every asking
  std::string_view first_line = {};  // a question's first line, after an empty line, every asking
};

// Asks `prompt` (ask_text) until the answer, in capitals, is one of the one-letter answers
// `letters` ("YN"); each refused answer gets kErrorTryAgain. Returns the letter.
char ask_one_of(Run& run, std::string_view prompt, std::string_view letters,
                OneLetterLook look = {}, NamedQuestion* question = nullptr);

// Clears the whole screen (blank, normal attribute, cursor at the top left) and shows it.
void clear_screen(Console& console);

// Writes `text` in `attr` at 1-based (row, col) through the screen, not the output facility.
void print_at(Console& console, int row, int col, std::string_view text, uint8_t attr);

// The list test of input_field: does "*" + answer + "*" fit somewhere in `list` under the
// pattern rules ("?" any character, "#" a digit, "!" a letter, "\" literal next)?
bool list_accepts(std::string_view list, std::string_view upper_answer);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_INPUT_H_
