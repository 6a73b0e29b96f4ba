#include "framework/input.h"

#include "base/text.h"
#include "framework/named_question.h"

#include <optional>

namespace tv {
namespace {

constexpr std::string_view kImproperInput = "improper input - reenter";
constexpr std::string_view kTooMuchTyped =
    " Warning:  Data lost because too much typed in.  Press ret to continue.";
constexpr std::string_view kNotOnList = " Input not on list below.  Press return and try again.";
constexpr std::string_view kTooHigh = " Data too high.  Max value is";
constexpr std::string_view kTooLow = " Data too low.  Min value is";
constexpr std::string_view kPressRetToTryAgain = " Press ret to try again. ";

constexpr int kWarningRow = 23;
constexpr int kListRow = 24;
// The list of allowed answers is cut before it would reach the last column of its row.
constexpr size_t kListRowLimit = 80;
// The range warnings are erased with this many spaces.
constexpr size_t kRangeWarningWidth = 76;

// Reads one line from the keyboard; its Enter has echoed a line end, so the output column is 1.
std::string read_console_line(Run& run, NamedQuestion* question) {
  supply_entry(run.console, run.answers.unattended(), question);
  std::string line = run.console.read_line();
  run.out.input_line_done();
  return line;
}

// Splits an answer line into its fields; nullopt when the line is refused.
std::optional<std::vector<AskField>> split_fields(std::string_view line) {
  if (line.empty()) return std::nullopt;
  std::vector<AskField> fields;
  size_t pos = 0;
  for (;;) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    AskField field;
    if (pos < line.size() && line[pos] == '"') {
      ++pos;
      bool closed = false;
      while (pos < line.size()) {
        if (line[pos] == '"') {
          if (pos + 1 < line.size() && line[pos + 1] == '"') {
            field.text.push_back('"');
            pos += 2;
            continue;
          }
          closed = true;
          ++pos;
          break;
        }
        field.text.push_back(line[pos++]);
      }
      if (!closed) return std::nullopt;
      // Whatever stands between the closing quote and the next comma is dropped.
      const size_t comma = line.find(',', pos);
      pos = comma == std::string_view::npos ? line.size() : comma;
    } else {
      const size_t comma = line.find(',', pos);
      const size_t end = comma == std::string_view::npos ? line.size() : comma;
      field.text = std::string(line.substr(pos, end - pos));
      pos = end;
    }
    fields.push_back(std::move(field));
    if (pos >= line.size()) break;
    ++pos;  // the comma; a comma at the very end leaves one more, empty field
    if (pos == line.size()) {
      fields.push_back(AskField{});
      break;
    }
  }
  return fields;
}

void print_fill(Run& run, size_t count) {
  if (count == 0) return;
  run.console.print_attr(std::string_view(run.fill_line).substr(0, count),
                         static_cast<uint8_t>(run.field_attribute));
}

// The entries of an allowed-answers list as the operator is shown them: each text between one
// asterisk and the next, from the left, cut before the entry that would fill the row.
std::string list_for_display(std::string_view list) {
  std::string shown;
  size_t start = list.find('*');
  while (start != std::string_view::npos) {
    const size_t end = list.find('*', start + 1);
    if (end == std::string_view::npos) break;
    const std::string_view entry = list.substr(start + 1, end - start - 1);
    if (shown.size() + entry.size() + 1 >= kListRowLimit) break;
    shown.append(entry);
    shown.push_back(' ');
    start = end;
  }
  return shown;
}

// A line read after `prompt` and one space, for `question` (null: a pause).
std::string read_line_after(Run& run, std::string_view prompt, NamedQuestion* question) {
  run.out.text(prompt);
  run.out.text(" ");
  return read_console_line(run, question);
}

void warn_out_of_range(Run& run, std::string_view message, const Number& limit,
                       NamedQuestion* question) {
  position_cursor(run.console, kWarningRow, 1);
  run.out.text(run.bell);
  run.out.text(message);
  run.out.number(limit);
  run.out.text(kPressRetToTryAgain);
  read_line_after(run, "", question);
  position_cursor(run.console, kWarningRow, 1);
  run.out.text(std::string(kRangeWarningWidth, ' '));
  run.out.end_line();
}

}  // namespace

std::vector<AskField> ask(Run& run, std::string_view prompt, int field_count,
                          NamedQuestion* question) {
  run.out.text(prompt);
  run.out.text(" ");
  for (;;) {
    const std::string line = read_console_line(run, question);
    auto fields = split_fields(line);
    if (fields && static_cast<int>(fields->size()) == field_count) return std::move(*fields);
    run.out.line(kImproperInput);
  }
}

std::string ask_text(Run& run, std::string_view prompt, NamedQuestion* question) {
  return std::move(ask(run, prompt, 1, question)[0].text);
}

Number ask_number(Run& run, std::string_view prompt, NamedQuestion* question) {
  return ask(run, prompt, 1, question)[0].number();
}

std::string ask_line(Run& run, std::string_view prompt) {
  return read_line_after(run, prompt, nullptr);
}

// The output facility writes straight through to the console, so the screen is up to date
// whenever the cursor is moved or written directly.
void position_cursor(Console& console, int row, int col) {
  console.locate(row - 1, col - 1);
}

void draw_labelled_field(Run& run, int row, int col, int width, std::string_view label) {
  position_cursor(run.console, row, col - static_cast<int>(label.size()));
  run.out.text(label);
  print_fill(run, static_cast<size_t>(width));
}

void draw_field(Run& run, int row, int col, int width, std::string_view text) {
  position_cursor(run.console, row, col);
  run.out.text(text);
  // A text wider than its field is drawn whole, with no fill after it.
  if (text.size() < static_cast<size_t>(width)) print_fill(run, width - text.size());
}

std::string input_field(Run& run, int row, int col, int width, std::string_view list,
                        std::string_view default_text, NamedQuestion* question) {
  const auto field_width = static_cast<size_t>(width);
  std::string shown(default_text);
  draw_field(run, row, col, width, shown);
  run.out.end_line();
  for (;;) {
    position_cursor(run.console, row, col);
    std::string answer = read_line_after(run, "", question);
    if (answer.empty() && list.empty()) return shown;
    if (answer.empty()) answer = shown;

    if (answer.size() > field_width) {
      run.out.text(run.bell);
      position_cursor(run.console, kWarningRow, 1);
      run.out.text(kTooMuchTyped);
      read_line_after(run, "", question);
      position_cursor(run.console, kWarningRow, 1);
      run.out.line(run.blank_line);
      // What fitted becomes the field's text, so Enter alone now accepts it.
      shown = answer.substr(0, field_width);
      position_cursor(run.console, row, col);
      run.out.text(shown);
      run.out.line(std::string(answer.size() - field_width, ' '));
      position_cursor(run.console, row, col);
      run.out.line(shown);
      continue;
    }

    if (!list.empty() && !list_accepts(list, upper_case(answer))) {
      run.out.text(run.bell);
      position_cursor(run.console, kWarningRow, 1);
      run.out.line(kNotOnList);
      run.out.text(list_for_display(list));
      position_cursor(run.console, kWarningRow, 1);
      read_line_after(run, "", question);
      position_cursor(run.console, kWarningRow, 1);
      run.out.text(run.blank_line);
      position_cursor(run.console, kListRow, 1);
      run.out.text(run.blank_line);
      // The refused answer stays in view; Enter alone still means the default.
      draw_field(run, row, col, width, answer);
      run.out.end_line();
      continue;
    }

    position_cursor(run.console, row, col);
    run.out.text(answer);
    run.out.text(std::string_view(run.fill_line).substr(0, field_width - answer.size()));
    return answer;
  }
}

Number input_number_in_range(Run& run, int row, int col, int width, const Number& minimum,
                             const Number& maximum, const Number& value, NamedQuestion* question) {
  const std::string shown = value.bare_text();
  const bool any_number = minimum.is_zero() && maximum.is_zero();
  for (;;) {
    const Number number = Number::parse(input_field(run, row, col, width, "", shown, question));
    if (!any_number && number > maximum) {
      warn_out_of_range(run, kTooHigh, maximum, question);
      continue;
    }
    if (!any_number && number < minimum) {
      warn_out_of_range(run, kTooLow, minimum, question);
      continue;
    }
    draw_field(run, row, col, width, number.bare_text());
    run.out.end_line();
    return number;
  }
}

char ask_one_of(Run& run, std::string_view prompt, std::string_view letters, OneLetterLook look,
                NamedQuestion* question) {
  for (;;) {
    if (look.clear_screen) clear_screen(run.console);
    if (!look.first_line.empty()) {
      run.out.end_line();
      run.out.line(look.first_line);
    }
    const std::string answer = upper_case(ask_text(run, prompt, question));
    if (answer.size() == 1 && letters.find(answer[0]) != std::string_view::npos) return answer[0];
    run.out.line(kErrorTryAgain);
  }
}

void clear_screen(Console& console) {
  console.clear_screen();
}

void print_at(Console& console, int row, int col, std::string_view text, uint8_t attr) {
  position_cursor(console, row, col);
  console.print_attr(text, attr);
}

bool list_accepts(std::string_view list, std::string_view upper_answer) {
  // The pattern "*" + answer + "*", each position either a wildcard or one literal character.
  enum class Kind { kLiteral, kAny, kDigit, kLetter };
  struct Position {
    Kind kind;
    char c;
  };
  // Built in one string: g++ 12 at -O3 misjudges "*" + std::string(...) as an overlapping copy.
  std::string pattern(1, '*');
  pattern.append(upper_answer).push_back('*');
  std::vector<Position> positions;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      positions.push_back({Kind::kLiteral, pattern[++i]});
    } else if (c == '?') {
      positions.push_back({Kind::kAny, c});
    } else if (c == '#') {
      positions.push_back({Kind::kDigit, c});
    } else if (c == '!') {
      positions.push_back({Kind::kLetter, c});
    } else {
      positions.push_back({Kind::kLiteral, c});
    }
  }
  const auto fits = [](const Position& p, char c) {
    switch (p.kind) {
      case Kind::kAny:
        return true;
      case Kind::kDigit:
        return c >= '0' && c <= '9';
      case Kind::kLetter:
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      case Kind::kLiteral:
        break;
    }
    return c == p.c;
  };
  if (positions.size() > list.size()) return false;
  for (size_t start = 0; start + positions.size() <= list.size(); ++start) {
    size_t k = 0;
    while (k < positions.size() && fits(positions[k], list[start + k])) ++k;
    if (k == positions.size()) return true;
  }
  return false;
}

}  // namespace tv
