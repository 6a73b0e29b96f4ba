// The fuzz targets of single values: numbers, edit masks and the answers typed to the input
// helpers.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/number.h"
#include "base/text.h"
#include "framework/edit_mask.h"
#include "framework/input.h"
#include "framework/output.h"
#include "framework/run_state.h"
#include "fuzz/target_checks.h"
#include "fuzz/targets.h"
#include "host/byte_sink.h"
#include "spread12/print_masks.h"
#include "spread12/profile.h"
#include "spread3/layout.h"
#include "tests/support/doubles.h"
#include "tests/support/test_run.h"

namespace tv::fuzz {

// ---- Numbers ----

namespace {

// Checks one line's conversions. The plain and integer parses must each read back equal from their
// field text, and the integer parse must equal its own int_part. The plain text keeps column 0 for
// the sign: "-12" or " 12", whose bare text is "12". Then come the fixed digits at several decimal
// counts and the nearest whole number.
void check_one_number(std::string_view text) {
  const Number value = Number::parse(text);
  const Number integer = Number::parse_integer(text);
  require(Number::parse(value.field_text()) == value,
          "field text " + value.field_text() + " does not read back");
  require(Number::parse(integer.field_text()) == integer,
          "integer field text " + integer.field_text() + " does not read back");
  require(integer.int_part() == integer, "an integer field has a fraction");

  const std::string plain = value.plain_text();
  require(!plain.empty() && plain[0] == (value.is_negative() ? '-' : ' '),
          "plain text '" + plain + "' has the wrong sign position");
  require(value.bare_text() == (value.is_negative() ? plain : plain.substr(1)),
          "bare text differs from plain text");

  // Take -3.45 at two decimals: digits "345", integer_digits 1, total 3, negative set; rebuilt as
  // "3.45" it must equal the magnitude of the rounded value.
  for (const int decimals : {0, 1, 2, 5, Number::kMaxFixedDecimals}) {
    const Number rounded = value.round_to(decimals);
    char digits[100];
    int total = 0;
    bool negative = false;
    const int integer_digits = value.fixed_digits(decimals, digits, &total, &negative);
    // The count returned and the total written are checked against the 100-character buffer and
    // against each other before any digit is read back.
    require(integer_digits >= 1 && total >= integer_digits && total <= 100,
            "fixed digits out of bounds");
    require(total == integer_digits + decimals, "fixed digits hold the wrong count of decimals");
    require(negative == rounded.is_negative(),
            "sign of the mask digits differs from the rounded number");
    std::string as_text(digits, static_cast<size_t>(integer_digits));
    if (decimals > 0) {
      as_text += '.';
      as_text.append(digits + integer_digits, static_cast<size_t>(decimals));
    }
    const Number from_digits = Number::parse(as_text);
    // The digits hold only the magnitude, with the sign reported through negative, so they are
    // compared with the rounded value made non-negative.
    require(from_digits == (rounded.is_negative() ? -rounded : rounded),
            "mask digits " + as_text + " differ from the rounded number " + rounded.field_text());
  }
  // to_whole may refuse a value it cannot hold and raise "OF". Any other code, or a result more
  // than a half from the value, breaks the rules.
  try {
    const int64_t whole = value.to_whole();
    const Number gap = value - Number::from_int(whole);
    const Number half = Number::parse("0.5");
    require(gap <= half && gap >= -half, "the whole number is more than a half away");
  } catch (const RunError& e) {
    require(e.code() == "OF", "to_whole raised " + e.code());
  }
}

// Turns an "OF" overflow into an empty result so that a+b and b+a can be compared even when both
// overflow. Any other error code fails the check.
std::optional<Number> sum_or_overflow(const Number& a, const Number& b) {
  try {
    return a + b;
  } catch (const RunError& e) {
    require(e.code() == "OF", "a sum raised " + e.code());
    return std::nullopt;
  }
}

}  // namespace

// Every line is checked alone, then each neighbouring pair. A sum must agree in both orders,
// counting overflow. A number minus itself must be zero. The sign of a-b must match a<=>b: a=2,
// b=5 gives -3, negative, and order below zero.
void convert_numbers(std::string_view data) {
  constexpr size_t kMostLines = 64;
  const std::vector<std::string_view> lines = split_lines(data, kMostLines);
  for (const std::string_view line : lines) check_one_number(line);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const Number a = Number::parse(lines[i]);
    const Number b = Number::parse(lines[i + 1]);
    const std::optional<Number> ab = sum_or_overflow(a, b);
    const std::optional<Number> ba = sum_or_overflow(b, a);
    require(ab.has_value() == ba.has_value() && (!ab || *ab == *ba), "a sum depends on order");
    require((a - a).is_zero(), "a number minus itself is not zero");
    try {
      const Number difference = a - b;
      const auto order = a <=> b;
      require(difference.is_zero() || (difference.is_negative() == (order < 0)),
              "comparison disagrees with the difference");
      if (order == 0) require(difference.is_zero(), "equal numbers differ");
    } catch (const RunError& e) {
      require(e.code() == "OF", "a difference raised " + e.code());
    }
  }
}

// ---- Edit masks ----

namespace {

// Gathers every mask of both reports, eleven twelve-month and eight three-month, so choice values
// 0 to 18 pick one and larger values fall to a mask read from the input.
std::vector<const EditMask*> report_masks() {
  // Static, so the pointers handed out stay valid after the call returns.
  static const spread12::PrintMasks kTwelveMonth;
  const spread3::WindowMasks& three_month = spread3::window_masks();
  return {&kTwelveMonth.plan.mask(),
          &kTwelveMonth.encumbrance.mask(),
          &kTwelveMonth.actual.mask(),
          &kTwelveMonth.variance.mask(),
          &kTwelveMonth.ytd_variance.mask(),
          &kTwelveMonth.totals_plan.mask(),
          &kTwelveMonth.totals_encumbrance.mask(),
          &kTwelveMonth.totals_actual.mask(),
          &kTwelveMonth.totals_variance.mask(),
          &kTwelveMonth.totals_ytd_variance.mask(),
          &kTwelveMonth.totals_second.mask(),
          &three_month.plan.mask(),
          &three_month.encumbrance.mask(),
          &three_month.actual.mask(),
          &three_month.variance.mask(),
          &three_month.totals_plan.mask(),
          &three_month.totals_encumbrance.mask(),
          &three_month.totals_actual.mask(),
          &three_month.totals_variance.mask()};
}

}  // namespace

void format_masks(std::string_view data) {
  if (data.empty()) return;
  const auto choice = static_cast<uint8_t>(data[0]);
  constexpr size_t kMostItems = 48;
  // One line more than the item limit, since the first line may be taken as the mask.
  std::vector<std::string_view> lines = split_lines(data.substr(1), kMostItems + 1);
  // Built once and reused by every later input of the same fuzzing process.
  static const std::vector<const EditMask*> kReportMasks = report_masks();

  // Owns a mask compiled from the input, so that mask can point at it for the rest of the call.
  std::optional<EditMask> own_mask;
  const EditMask* mask = nullptr;
  if (choice < kReportMasks.size()) {
    mask = kReportMasks[choice];
  } else {
    if (lines.empty()) return;
    try {
      own_mask.emplace(lines.front());
    } catch (const RunError& e) {
      // Compiling may fail only with "UN", and only for an empty mask line.
      require(e.code() == "UN" && lines.front().empty(), "compiling a mask raised " + e.code());
      return;
    }
    lines.erase(lines.begin());
    mask = &*own_mask;
  }

  std::vector<MaskItem> items;
  for (const std::string_view line : lines) {
    // "#12.5" becomes the number 12.5; every other line, even an empty one, stays a string item.
    if (!line.empty() && line[0] == '#') {
      items.emplace_back(Number::parse(line.substr(1)));
    } else {
      items.emplace_back(line);
    }
  }
  std::string once;
  try {
    mask->format(items.data(), items.size(), once);
  } catch (const RunError& e) {
    // An item list the mask cannot lay out may raise only "NN" or "NS"; nothing further is checked
    // then.
    require(e.code() == "NN" || e.code() == "NS", "formatting raised " + e.code());
    return;
  }
  std::string twice;
  // A copy must lay the same items out byte for byte as the mask it came from.
  const EditMask copy(*mask);
  copy.format(items.data(), items.size(), twice);
  require(once == twice, "a copied mask lays out the items differently");

  StringSink console;
  StringSink printer;
  Output out(console, printer);
  out.select_printer();
  // Through Output to the printer, the line must be the mask's text ended by "\r\n", with the
  // column back at 1.
  out.masked(*mask, items.data(), items.size());
  require(printer.bytes() == once + "\r\n", "the printer line differs from the mask's text");
  require(out.column() == 1, "the column is not 1 after a masked line");
}

// ---- Answers ----

namespace {

// A run's state for driving the input helpers on their own, with the field look of a Control
// record whose line style is 1.
struct HelperBench : test::TestRun {
  explicit HelperBench(std::string_view keys_typed)
      : TestRun(spread12::profile(), std::string(keys_typed)) {
    // The width of the field line that fill_line and blank_line are built to.
    constexpr size_t kFieldLineWidth = 77;
    run.fill_line = std::string(kFieldLineWidth, '.');
    run.blank_line = std::string(kFieldLineWidth, ' ');
    // One character, not a literal: g++ 12 at -O3 misjudges that copy (-Wrestrict).
    run.bell.assign(1, '\a');
  }
};

// Where no pattern character is typed, the list test is a plain search.
void check_list_test_against_search(std::string_view list, std::string_view keys) {
  constexpr size_t kMostLines = 32;
  for (const std::string_view line : split_lines(keys, kMostLines)) {
    const std::string upper = upper_case(line);
    const bool accepted = list_accepts(list, upper);
    if (upper.find_first_of("?#!\\") == std::string::npos) {
      require(accepted == (list.find("*" + upper + "*") != std::string_view::npos),
              "the list test differs from a plain search for '" + upper + "'");
    }
  }
}

}  // namespace

// Byte 0: the low two bits give a field count of 1 to 4, bits 2 to 5 a width of 1 to 16, and the
// top two bits the helper. With no NUL the list is empty and all the rest is keys. Shape 0x47
// gives 4 fields, width 2, input_field.
void split_answers(std::string_view data) {
  if (data.empty()) return;
  const auto shape = static_cast<uint8_t>(data[0]);
  data.remove_prefix(1);
  const size_t nul = data.find('\0');
  const std::string_view list =
      nul == std::string_view::npos ? std::string_view{} : data.substr(0, nul);
  const std::string_view keys = nul == std::string_view::npos ? data : data.substr(nul + 1);

  check_list_test_against_search(list, keys);

  HelperBench bench(keys);
  Run& run = bench.run;
  const int field_count = (shape & 3) + 1;
  const int width = ((shape >> 2) & 15) + 1;
  constexpr int kRow = 5;
  constexpr int kCol = 10;
  try {
    // Each case loops until the keys run out; only the InputEnded thrown then leaves the switch.
    switch (shape >> 6) {
      case 0:
        for (;;) {
          const std::vector<AskField> fields = ask(run, "Answer", field_count);
          require(static_cast<int>(fields.size()) == field_count,
                  "ask returned the wrong count of fields");
        }
      case 1: {
        // The programs never give a default wider than its field.
        const std::string default_text =
            field_count > 2 ? "" : std::string(std::min(field_count, width), 'X');
        for (;;) {
          const std::string answer = input_field(run, kRow, kCol, width, list, default_text);
          require(answer.size() <= static_cast<size_t>(width), "an answer wider than its field");
          require(list.empty() || list_accepts(list, upper_case(answer)),
                  "an answer not on the list was accepted");
        }
      }
      default: {
        // Mode 3 with one field passes default Numbers as bounds and skips the range check.
        // Otherwise field count 1, width 3 gives -1 to 21, with the minimum also as the default.
        const bool any_number = (shape >> 6) == 3 && field_count == 1;
        const Number minimum = any_number ? Number{} : Number::from_int(field_count - 2);
        const Number maximum = any_number ? Number{} : Number::from_int(width * 7);
        for (;;) {
          const Number number =
              input_number_in_range(run, kRow, kCol, width, minimum, maximum, minimum);
          require(any_number || (number >= minimum && number <= maximum),
                  "a number outside its range was accepted");
        }
      }
    }
  } catch (const InputEnded&) {
    // Every answer typed has been taken.
  }
}

}  // namespace tv::fuzz
