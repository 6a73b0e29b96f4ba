/*
 * Exercises the framework's prompting and field-entry routines against scripted keystrokes. Each
 * test builds a TestRun from the spread12 profile with the keys it will type, calls one routine,
 * then checks the returned value, the final screen rows, the bell count, or the snapshots taken
 * whenever the run waits for input. In these tests one snapshot matches each typed line, so
 * snapshot 1 shows the screen while a refusal's message waits for Enter and snapshot 2 shows it
 * after that Enter, once the message is erased.
 */
#include "framework/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spread12/profile.h"
#include "tests/support/test_run.h"

namespace tv {
namespace {

using test::TestRun;

// A run whose input fields are drawn with dots, as after the set-up of style-1 books.
struct FieldRun : TestRun {
  // Fields are drawn from fill_line and erased with blank_line; the tests below expect one bell
  // per refused answer.
  explicit FieldRun(std::string keys) : TestRun(spread12::profile(), std::move(keys)) {
    run.fill_line = std::string(77, '.');
    run.blank_line = std::string(77, ' ');
    run.bell = "\a";
  }
};

// The screen's row `row` (1-based) in the snapshot taken at a wait for input.
std::string snapshot_row(const std::string& snapshot, int row) {
  size_t start = 0;
  // Steps past row - 1 newlines: row 1 starts at 0, row 23 just after the 22nd newline.
  for (int r = 1; r < row; ++r) start = snapshot.find('\n', start) + 1;
  // For the last row there is no newline, and npos minus start still reaches the end of the
  // string.
  return snapshot.substr(start, snapshot.find('\n', start) - start);
}

// One typed input, the field count asked for, and the fields and refusals it must give.
struct AskCase {
  const char* typed;
  int field_count;
  std::vector<std::string> fields;
  int refusals;  // lines answered with "improper input - reenter" before the good one
};

class AskSplitting : public testing::TestWithParam<AskCase> {};

TEST_P(AskSplitting, SplitsOrRefusesTheLine) {
  const AskCase& c = GetParam();
  TestRun t(spread12::profile(), c.typed);
  const std::vector<AskField> fields = ask(t.run, "Question", c.field_count);
  std::vector<std::string> texts;
  for (const AskField& f : fields) texts.push_back(f.text);
  EXPECT_EQ(texts, c.fields);

  int refusals = 0;
  int prompts = 0;
  // Refusals are matched by whole row and prompts by prefix, over all 25 rows.
  for (int r = 1; r <= 25; ++r) {
    if (t.row(r) == "improper input - reenter") ++refusals;
    if (t.row(r).starts_with("Question")) ++prompts;
  }
  EXPECT_EQ(refusals, c.refusals);
  EXPECT_EQ(prompts, 1) << "the prompt is not printed again after a refused line";
  // After the accepted line the output cursor is back at column 1.
  EXPECT_EQ(t.out.column(), 1);
}

// In the fourth case the empty line, the unclosed quote and the two fields where one is asked are
// each refused, giving 3; in the fifth a doubled quote gives one quote and text after the closing
// quote is dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, AskSplitting,
    testing::Values(AskCase{" AB\n", 1, {"AB"}, 0},  // leading spaces are skipped
                    AskCase{"\"A,B\"\n", 1, {"A,B"}, 0},
                    AskCase{"AB  \n", 1, {"AB  "}, 0},  // trailing spaces stay
                    AskCase{"\n\"AB\nA,B\nX\n", 1, {"X"}, 3},
                    AskCase{"\"a\"\"b\" dropped,c\n", 2, {"a\"b", "c"}, 0},
                    AskCase{"A,\n", 2, {"A", ""}, 0}, AskCase{"12x\n", 1, {"12x"}, 0}));

TEST(Ask, NumbersAreConvertedWithoutError) {
  TestRun t(spread12::profile(), "12x\nabc\n");
  // Leading digits are taken, so 12x gives 12 and abc gives 0, with no refusal.
  EXPECT_EQ(ask_number(t.run, "N"), Number::from_int(12));
  EXPECT_EQ(ask_number(t.run, "N"), Number::from_int(0));
}

TEST(Ask, AskLineKeepsCommasQuotesAndTheEmptyLine) {
  TestRun t(spread12::profile(), "a, \"b\"\n\n");
  EXPECT_EQ(ask_line(t.run, "Press"), "a, \"b\"");
  EXPECT_EQ(ask_line(t.run, "Press"), "");
  // The echo is the prompt, one space, then the typed text.
  EXPECT_EQ(t.row(1), "Press a, \"b\"");
}

// A one-letter question takes its letter in either case and refuses anything else, a longer
// answer that begins with the letter included; how it is put again depends on its look.
struct OneOfCase {
  const char* typed;
  OneLetterLook look;
  char answer;
  std::vector<std::string> rows;  // the screen's first rows when the answer is taken
};

class AskOneOf : public testing::TestWithParam<OneOfCase> {};

TEST_P(AskOneOf, AsksUntilTheAnswerIsOneOfTheLetters) {
  const OneOfCase& c = GetParam();
  TestRun t(spread12::profile(), c.typed);
  EXPECT_EQ(ask_one_of(t.run, "Q? Y/N", "YN", c.look), c.answer);
  for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(t.row(static_cast<int>(r) + 1), c.rows[r]);
}

// yes is refused although it starts with Y; each refusal prints its error, and the prompt is
// printed again on the next row.
INSTANTIATE_TEST_SUITE_P(
    Answers, AskOneOf,
    testing::Values(OneOfCase{"n\n", {}, 'N', {"Q? Y/N n"}},
                    OneOfCase{"yes\nx\nY\n",
                              {},
                              'Y',
                              {"Q? Y/N yes", "Error, try again", "Q? Y/N x", "Error, try again",
                               "Q? Y/N Y"}},
                    // The screen cleared before every asking: the refusal goes with it.
                    OneOfCase{"x\nN\n", {.clear_screen = true}, 'N', {"Q? Y/N N", ""}},
                    // A question of two lines prints its first line again with every asking.
                    OneOfCase{"x\nY\n",
                              {.first_line = "First line"},
                              'Y',
                              {"", "First line", "Q? Y/N x", "Error, try again", "", "First line",
                               "Q? Y/N Y"}}));

TEST(ListAccepts, FollowsThePatternRules) {
  struct Case {
    const char* list;
    const char* answer;
    bool accepted;
  };
  // Entries lie between stars, and the closing ** makes an empty entry, so "" passes *1*2*E** but
  // not *1*2*. ? passes any list here; \? passes only a list with a ? entry; # passes *A*5* but
  // not *A*B*; !# passes *A1* but not *12*.
  const Case cases[] = {
      {"*1*2*E**", "1", true},  {"*1*2*E**", "E", true},   {"*1*2*E**", "", true},
      {"*1*2*E**", "3", false}, {"*1*2*E**", "12", false}, {"*1*2*E**", "?", true},
      {"*A*5*", "#", true},     {"*A*B*", "#", false},     {"*12*", "!#", false},
      {"*A1*", "!#", true},     {"*A*?*", "\\?", true},    {"*A*B*", "\\?", false},
      {"*1*2*", "", false},     {"*Y*N*", "y", false},  // callers upper-case the answer first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list_accepts(c.list, c.answer), c.accepted) << c.list << " / " << c.answer;
  }
}

TEST(DrawField, FillsTheRestOfTheFieldOrNothingWhenTheTextIsTooLong) {
  TestRun t(spread12::profile(), "");
  t.run.fill_line = std::string(77, '_');
  // Row 5, column 10, width 4: ab then two fill characters; text longer than the width is drawn
  // whole with no fill.
  draw_field(t.run, 5, 10, 4, "ab");
  draw_field(t.run, 6, 10, 2, "abcd");
  draw_labelled_field(t.run, 7, 25, 2, "Month ");
  EXPECT_EQ(t.row(5), "         ab__");
  EXPECT_EQ(t.row(6), "         abcd");
  // The label ends just before column 25, where the field begins.
  EXPECT_EQ(t.row(7), "                  Month __");
  // Cell indices are 0-based, so this is row 5, column 12, the first fill character.
  EXPECT_EQ(t.screen.cell(4, 11).attr, kAttrNormal);
}

TEST(InputField, TooLongAnswerIsCutAndEnterAcceptsWhatFitted) {
  FieldRun t("12\n\n\n");
  // Width 1 cuts 12 to 1; the second line acknowledges the warning and the third accepts the 1
  // left in the field, not the default 0.
  EXPECT_EQ(input_field(t.run, 5, 10, 1, "", "0"), "1");
  const auto& shots = t.keys.snapshots();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(snapshot_row(shots[1], 23),
            " Warning:  Data lost because too much typed in.  Press ret to continue.");
  EXPECT_EQ(snapshot_row(shots[2], 23), "") << "the warning is erased";
  EXPECT_EQ(t.screen.bells(), 1);
}

TEST(InputField, EmptyAnswerWithoutListReturnsTheDefault) {
  FieldRun t("\n");
  EXPECT_EQ(input_field(t.run, 5, 10, 3, "", "ab"), "ab");
}

TEST(InputField, ListAcceptsAnswersAsTypedAndShowsTheListOnRefusal) {
  FieldRun t("3\n\ne\n");
  // E is on the list and e is accepted and returned as typed, so the check ignores case while the
  // list_accepts test above needs capitals.
  EXPECT_EQ(input_field(t.run, 5, 10, 1, "*1*2*E**", ""), "e");
  const auto& shots = t.keys.snapshots();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(snapshot_row(shots[1], 23), " Input not on list below.  Press return and try again.");
  // Each entry followed by one space, the empty entry included.
  EXPECT_EQ(snapshot_row(shots[1], 24), "1 2 E");
  EXPECT_EQ(snapshot_row(shots[2], 23), "");
  EXPECT_EQ(snapshot_row(shots[2], 24), "");
  EXPECT_EQ(t.screen.bells(), 1);
  EXPECT_EQ(t.screen.cell(4, 9).ch, 'e') << "the accepted answer is drawn in the field";
}

TEST(InputField, EmptyAnswerPassesTheListOnlyThroughItsEmptyEntry) {
  FieldRun with_empty("\n");
  EXPECT_EQ(input_field(with_empty.run, 5, 10, 1, "*1*2*E**", ""), "");
  FieldRun without_empty("\n\n2\n");
  // With no empty entry the empty answer is refused, Enter clears the message, and 2 is taken.
  EXPECT_EQ(input_field(without_empty.run, 5, 10, 1, "*1*2*", ""), "2");
}

TEST(InputField, LongListIsShownOnlyUpToTheEntryThatWouldFillTheRow) {
  std::string list = "*";
  // Twenty entries ABC0 to ABC9 twice, each five columns wide with its space.
  for (int i = 0; i < 20; ++i) list += "ABC" + std::to_string(i % 10) + "*";
  FieldRun t("X\n\nABC0\n");
  EXPECT_EQ(input_field(t.run, 5, 10, 4, list, ""), "ABC0");
  const std::string shown = snapshot_row(t.keys.snapshots()[1], 24);
  // Fifteen entries of five columns make 75; the sixteenth would make 80.
  EXPECT_EQ(shown.size(), 74u);
  // Column 70 is where the fifteenth entry starts (14 × 5), and that entry is ABC4, as 14 % 10 is
  // 4.
  EXPECT_EQ(shown.substr(70), "ABC4");
}

TEST(InputNumberInRange, WarnsTooHighThenTooLowOnRow23) {
  FieldRun t("13\n\n0\n\n5\n");
  // Limits 1 and 12, width 2 at row 12, column 25: 13 is too high, 0 too low, each followed by an
  // Enter, then 5 is taken.
  EXPECT_EQ(input_number_in_range(t.run, 12, 25, 2, Number::from_int(1), Number::from_int(12),
                                  Number::from_int(0)),
            Number::from_int(5));
  const auto& shots = t.keys.snapshots();
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(snapshot_row(shots[1], 23),
            " Data too high.  Max value is 12  Press ret to try again.");
  EXPECT_EQ(snapshot_row(shots[2], 23), "");
  EXPECT_EQ(snapshot_row(shots[3], 23), " Data too low.  Min value is 1  Press ret to try again.");
  // Columns 25 and 26 hold 5 and a point.
  EXPECT_EQ(t.row(12).substr(24, 2), "5.") << "the accepted number is drawn in its field";
  EXPECT_EQ(t.row(23), "");
}

TEST(InputNumberInRange, BothLimitsZeroAcceptAnyNumber) {
  FieldRun t("-5\n");
  // Zero for both limits turns off the range check, so -5 passes.
  EXPECT_EQ(input_number_in_range(t.run, 3, 5, 2, Number(), Number(), Number::from_int(1)),
            Number::from_int(-5));
}

TEST(InputNumberInRange, EnterKeepsTheShownValue) {
  FieldRun t("\n");
  EXPECT_EQ(input_number_in_range(t.run, 14, 25, 2, Number::from_int(1), Number::from_int(99),
                                  Number::from_int(86)),
            Number::from_int(86));
}

}  // namespace
}  // namespace tv
