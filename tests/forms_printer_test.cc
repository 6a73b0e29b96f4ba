// The emulated continuous-forms printer: where each byte of a report lands on which form.

#include "documents/forms_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tv {
namespace {

// A form as text: one entry per printed line, "top:text" with each character at its column in
// its own pitch (the tests print one pitch a line unless they say otherwise).
struct Form {
  // Form length in the printer's vertical steps, copied from PrintedForm; the tests compare it
  // with multiples of kLineStepsPerInch, e.g. 2 * kLineStepsPerInch for a two-inch form.
  int length = 0;
  // The right edge the printer reports for the form; a line cut at the carriage shows it equal to
  // kCarriageWidth.
  int right_edge = 0;
  // One entry per printed line, in the order the printer lists them; a blank form has none.
  std::vector<std::string> lines;
};

// Collects every form the printer hands over, in order, turned into text the tests can compare
// whole.
class FormsOnTable : public FormStack {
 public:
  void take_form(const PrintedForm& form) override {
    Form f{form.length, form.right_edge, {}};
    // Only the first line_count entries of form.lines belong to this form, so the loop stops there
    // rather than at the end of the vector.
    for (size_t i = 0; i < form.line_count; ++i) {
      const PrintedLine& line = form.lines[i];
      std::string text;
      for (const PrintedChar& c : line.chars) {
        // Dividing the column by the character's width gives its slot in a one-pitch line: after
        // "AB\t" the C sits at column 8 * width, so slot 8.
        const size_t at = c.column / c.width;
        // Gaps left by tabs or absolute moves are filled with spaces so later slots can be written
        // by index.
        if (text.size() <= at) text.resize(at + 1, ' ');
        // Overstrikes replace what the slot held, so "ABCD\rxy" reads "xyCD"; bytes 128 to 255
        // come back as the raw byte.
        text[at] = static_cast<char>(c.code);
      }
      f.lines.push_back(std::to_string(line.top) + ":" + text);
    }
    forms.push_back(f);
  }
  std::vector<Form> forms;
};

// Feeds all bytes in one write, then finish() so the last, unfinished form is handed over too.
std::vector<Form> print(const std::string& bytes,
                        FormsPrinter::Detail detail = FormsPrinter::Detail::kEveryCharacter) {
  FormsOnTable table;
  FormsPrinter printer(table, detail);
  printer.feed(bytes);
  printer.finish();
  return table.forms;
}

// The widths of the characters of the first line of the first form.
std::vector<int> widths(const std::string& bytes) {
  std::vector<int> result;
  // Records only the widths on the first line of the first form; a form with no lines adds
  // nothing.
  struct Widths : FormStack {
    std::vector<int>* out;
    void take_form(const PrintedForm& form) override {
      if (form.line_count == 0) return;
      for (const PrintedChar& c : form.lines[0].chars) out->push_back(c.width);
    }
  } stack;
  // Points at result before the printer is built; result outlives both the printer and the stack.
  stack.out = &result;
  FormsPrinter printer(stack);
  printer.feed(bytes);
  printer.finish();
  return result;
}

// Each line ends in CR LF, so each counts as one printed line: lines(2) is "x\r\nx\r\n".
std::string lines(int count, const std::string& text = "x") {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += text + "\r\n";
  return bytes;
}

TEST(FormsPrinterTest, BytesLandWhereThePrinterPutsThem) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string first_line;
  } const cases[] = {
      {"plain text", "AB C", "0:AB C"},
      {"tab to the next multiple of 8", "AB\tC\tD", "0:AB      C       D"},
      {"carriage return overstrikes", "ABCD\rxy", "0:xyCD"},
      {"BEL, NUL and DEL print nothing",
       std::string("A\a\0\x7f"
                   "B",
                   5),
       "0:AB"},
      {"other control bytes print nothing",
       "A\x1d\x1f\x1e"
       "B",
       "0:AB"},
      {"unknown ESC skips two bytes", "\x1b~AB", "0:AB"},
      {"ESC with a parameter skips it",
       "\x1b-\x01"
       "AB",
       "0:AB"},
      {"ESC K graphics data is skipped", std::string("\x1bK\x03\x00xyzAB", 9), "0:AB"},
      {"ESC * 24-pin graphics: 3 bytes a column",
       std::string("\x1b*\x21\x02\x00"
                   "123456AB",
                   13),
       "0:AB"},
      {"ESC D sets tab stops",
       std::string("\x1b"
                   "D\x03\x0a\x00"
                   "\tA\tB",
                   9),
       "0:   A      B"},
      {"ESC $ moves to an absolute position",
       std::string("\x1b$\x3c\x00"
                   "A",
                   5),
       "0:          A"},
      {"ESC 6 A: the A is printed",
       "\x1b"
       "6A",
       "0:A"},
      {"bytes 128 to 255 are printed", "\xc4\xb3\x9c", "0:\xc4\xb3\x9c"},
  };
  // Every case must end in exactly one form; only its first line is compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Form> forms = print(c.bytes);
    ASSERT_EQ(forms.size(), 1u);
    ASSERT_FALSE(forms[0].lines.empty());
    EXPECT_EQ(forms[0].lines[0], c.first_line);
  }
}

TEST(FormsPrinterTest, AnEscapeSequenceSplitBetweenWritesIsStillOne) {
  FormsOnTable table;
  FormsPrinter printer(table);
  const std::string bytes =
      "\x1b"
      "C" +
      std::string(1, '\0') +
      "\x02"
      "A\x1b\x0f"
      "B";
  // One byte per feed, so ESC C, its 0 and its 2, and ESC SI are each split across writes and must
  // still act as one command: a two-inch form and condensed B.
  for (const char b : bytes) printer.feed(std::string(1, b));
  printer.finish();
  ASSERT_EQ(table.forms.size(), 1u);
  EXPECT_EQ(table.forms[0].length, 2 * kLineStepsPerInch);
  // ESC SI gives the same width as SI alone.
  EXPECT_EQ(widths("\x1b\x0f"
                   "B"),
            std::vector<int>({kCondensedPicaWidth}));
}

TEST(FormsPrinterTest, PitchCommandsSetTheCharacterWidth) {
  // a is pica by default, SI makes b condensed, DC2 takes c back to pica, ESC M makes d elite, SI
  // then gives condensed elite, and ESC P returns to pica with condensed still on.
  EXPECT_EQ(widths("a\x0f"
                   "b\x12"
                   "c\x1bMd\x0f"
                   "e\x1bPf"),
            std::vector<int>({kPicaWidth, kCondensedPicaWidth, kPicaWidth, kEliteWidth,
                              kCondensedEliteWidth, kCondensedPicaWidth}));
  // ESC @ drops condensed type back to pica.
  EXPECT_EQ(widths("\x1b\x0f"
                   "a\x1b@b"),
            std::vector<int>({kCondensedPicaWidth, kPicaWidth}));
  // With ESC !, a value of 4 gives condensed pica and a value of 1 gives elite.
  EXPECT_EQ(widths("\x1b!\x04"
                   "a\x1b!\x01"
                   "b"),
            std::vector<int>({kCondensedPicaWidth, kEliteWidth}));
}

TEST(FormsPrinterTest, FormsFillByLineSpacingAndFormLength) {
  struct Case {
    const char* name;
    std::string bytes;
    // Printed lines per form handed over, in order: ESC A 24 spaces lines a third of an inch
    // apart, so a form takes 33 and the 34th line starts a second form; ESC 3 108 spaces them
    // 108/216, half an inch, so 22 fit.
    std::vector<int> lines_per_form;
  } const cases[] = {
      {"66 lines at 6 an inch fill a form", lines(67), {66, 1}},
      {"88 lines at 8 an inch",
       "\x1b"
       "0" +
           lines(89),
       {88, 1}},
      {"ESC A 24: a third of an inch",
       "\x1b"
       "A\x18" +
           lines(34),
       {33, 1}},
      {"ESC 3 n: n/216 inch",
       "\x1b"
       "3\x6c" +
           lines(23),
       {22, 1}},
      {"ESC C n: form length in lines",
       "\x1b"
       "C\x0a" +
           lines(21),
       {10, 10, 1}},
      {"a form is at least an inch",
       "\x1b"
       "C\x01" +
           lines(7),
       {6, 1}},
      {"ESC C 0 n: in inches",
       "\x1b"
       "C" +
           std::string(1, '\0') + "\x02" + lines(13),
       {12, 1}},
      {"a form feed ends the form", lines(3) + "\f" + lines(2), {3, 2}},
      {"a form left blank between printed ones stays", lines(1) + "\f\f" + lines(1), {1, 0, 1}},
      {"blank forms at the end are not handed over", lines(1) + "\f\f\r\n\f", {1}},
      {"bytes but nothing printed: one blank form",
       "\r\n\x1b"
       "0\f",
       {0}},
      {"text beyond the carriage prints nothing",
       lines(1) + "\f" + std::string(136, ' ') + "x\tyz\r\n\f" + lines(1),
       {1, 0, 1}},
      {"a line's text after its leading spaces, a tab and a long run",
       lines(2, "   \ta" + std::string(300, 'b')) + "\f" + lines(1, std::string(40, ' ') + "c"),
       {2, 1}},
      {"condensed type set on a printed form lets a far character onto the next",
       "x\x0f\r\n\f" + std::string(180, ' ') + "z\r\n",
       {1, 1}},
      {"condensed type cancelled on a printed form keeps it off the next",
       "\x0fx\x12\r\n\f" + std::string(180, ' ') + "z\r\n",
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> got;
    // Counts the printed lines of each form laid out character by character.
    for (const Form& f : print(c.bytes)) got.push_back(static_cast<int>(f.lines.size()));
    EXPECT_EQ(got, c.lines_per_form);
    // A printer that keeps only whether each form is blank hands over the same forms, blank
    // where these are: it counts the pages of a report without laying them out.
    std::vector<int> inked;
    // The same bytes in forms-only detail must give the same number of forms, each blank exactly
    // where the laid-out one is.
    for (const Form& f : print(c.bytes, FormsPrinter::Detail::kFormsOnly)) {
      inked.push_back(f.lines.empty() ? 0 : 1);
    }
    std::vector<int> expected;
    for (const int n : c.lines_per_form) expected.push_back(n == 0 ? 0 : 1);
    EXPECT_EQ(inked, expected);
  }
  // No bytes give no form, whereas bytes that print nothing still give one blank form.
  EXPECT_TRUE(print("").empty());
  EXPECT_TRUE(print("", FormsPrinter::Detail::kFormsOnly).empty());
}

// The forms a printer hands over as (length, blank) pairs, the bytes fed in the given pieces.
std::vector<std::pair<int, bool>> form_shapes(const std::vector<std::string>& pieces,
                                              FormsPrinter::Detail detail) {
  FormsOnTable table;
  FormsPrinter printer(table, detail);
  for (const std::string& piece : pieces) printer.feed(piece);
  printer.finish();
  std::vector<std::pair<int, bool>> shapes;
  // Length and blankness are compared together, so forms-only detail must also agree on each
  // form's length.
  for (const Form& f : table.forms) shapes.emplace_back(f.length, f.lines.empty());
  return shapes;
}

// Random streams of text, indents, carriage returns, tabs, feeds and the type and spacing
// commands, fed in random pieces: the forms counted without their lines are the forms laid
// out, one for one, blank where those are.
TEST(FormsPrinterTest, FormsOnlyCountsTheFormsOfAnyStream) {
  // Tokens cover text, long runs past the carriage, line and form feeds, pitch and spacing
  // commands, and commands with parameters; the last one ends in a bare ESC so a command can start
  // at a token boundary.
  const std::vector<std::string> tokens = {"x",
                                           "Account 4020",
                                           std::string(20, ' '),
                                           std::string(150, 'w'),
                                           std::string(130, ' '),
                                           "\r",
                                           "\r\n",
                                           "\n",
                                           "\t",
                                           "\f",
                                           "\x0f",
                                           "\x12",
                                           "\x7f",
                                           std::string(1, '\0'),
                                           "\x1b"
                                           "0",
                                           "\x1b"
                                           "2",
                                           "\x1b"
                                           "A\x30",
                                           "\x1b"
                                           "C\x07",
                                           "\x1b"
                                           "J\x40",
                                           "\x1b"
                                           "M",
                                           "\x1b"
                                           "P",
                                           "\x1b"
                                           "@",
                                           "\x1b\x0f",
                                           "\x1b"
                                           "D\x05\x28" +
                                               std::string(1, '\0'),
                                           "\x1b$\x70" + std::string(1, '\0'),
                                           "\x1b\\\x30" + std::string(1, '\0'),
                                           "\x1b"
                                           "K\x03" +
                                               std::string(1, '\0') + "\n\f\x1b"};
  // A fixed seed replays the same 400 streams on every run, so a failing round number can be
  // traced again.
  std::mt19937 random(2026);
  for (int round = 0; round < 400; ++round) {
    std::string stream;
    // Between 1 and 300 tokens per stream.
    const int count = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i) stream += tokens[random() % tokens.size()];
    std::vector<std::string> pieces;
    for (size_t at = 0; at < stream.size();) {
      // Pieces of 1 to 40 bytes, the last clipped to what remains, so commands and their
      // parameters fall across feed boundaries at random.
      const size_t n = std::min<size_t>(stream.size() - at, 1 + random() % 40);
      pieces.push_back(stream.substr(at, n));
      at += n;
    }
    SCOPED_TRACE(round);
    // The stream laid out in one write is the reference for both forms-only runs.
    const auto laid_out = form_shapes({stream}, FormsPrinter::Detail::kEveryCharacter);
    ASSERT_EQ(form_shapes(pieces, FormsPrinter::Detail::kFormsOnly), laid_out);
    // Comparing both the pieced and the whole forms-only run against it shows whether a difference
    // comes from splitting the stream or from the detail.
    ASSERT_EQ(form_shapes({stream}, FormsPrinter::Detail::kFormsOnly), laid_out);
  }
}

// The demo books' codes: condensed type with 1/8-inch lines after the two title lines, normal
// type and 1/6-inch lines before the next page. A page of 85 counted lines (and the two code
// lines) then fills one 11-inch form exactly, and every page lies on its form as the first.
TEST(FormsPrinterTest, ACondensedPageWithEighthInchLinesFillsOneForm) {
  // ESC 0 comes before this code line's CR LF, so that feed already moves an eighth of an inch.
  const std::string condensed =
      "\x1b\x0f\x1b"
      "0\r\n";
  // ESC 2 comes before the CR LF, so the first feed on the next form is a sixth of an inch.
  const std::string normal = std::string(
                                 "\x12\x1b"
                                 "2") +
                             '\0' + "\r\n";
  const std::string page = "TITLE\r\nBOOKS\r\n" + condensed + lines(83, "body");
  // On each form TITLE is at 1/6 inch and BOOKS at 2/6; the condensed code line's feed reaches
  // 5/8, so the 83rd body line sits at 5/8 + 82/8 = 87/8 inch, and its feed fills the 11-inch form
  // exactly.
  const std::string report = "\r\n" + page + normal + page + normal + page + normal;
  const std::vector<Form> forms = print(report);
  ASSERT_EQ(forms.size(), 3u);
  for (const Form& f : forms) {
    // 85 printed lines: TITLE, BOOKS and 83 body lines; the two code lines print nothing.
    ASSERT_EQ(f.lines.size(), 85u);
    EXPECT_EQ(f.lines[0], forms[0].lines[0]);
    EXPECT_EQ(f.lines[84], forms[0].lines[84]);
    EXPECT_EQ(f.lines[0], std::to_string(kSixLinesAnInch) + ":TITLE");
  }
  // The last body line ends where the form does.
  EXPECT_EQ(forms[0].lines[84],
            std::to_string(kDefaultFormLength - kLineStepsPerInch / 8) + ":body");
}

TEST(FormsPrinterTest, ALineLongerThanTheCarriageIsCutNotWrapped) {
  // 200 pica W's, well past the carriage, then a short line.
  const std::vector<Form> forms = print(std::string(200, 'W') + "\r\nnext\r\n");
  ASSERT_EQ(forms.size(), 1u);
  ASSERT_EQ(forms[0].lines.size(), 2u);
  // Only as many pica characters as fit kCarriageWidth are kept; nothing spills onto the next
  // line.
  EXPECT_EQ(forms[0].lines[0], "0:" + std::string(kCarriageWidth / kPicaWidth, 'W'));
  // The second line starts one sixth-inch step down, so the cut text took no extra line.
  EXPECT_EQ(forms[0].lines[1], std::to_string(kSixLinesAnInch) + ":next");
  EXPECT_EQ(forms[0].right_edge, kCarriageWidth);
}

TEST(FormsPrinterTest, ThePcCharacterSetMapsToUnicode) {
  struct Case {
    unsigned char byte;
    char32_t unicode;
  } const cases[] = {{'A', U'A'},       {0x80, U'\u00c7'}, {0x9c, U'\u00a3'}, {0xb3, U'\u2502'},
                     {0xc4, U'\u2500'}, {0xc9, U'\u2554'}, {0xdb, U'\u2588'}, {0xe1, U'\u00df'},
                     {0xf8, U'\u00b0'}, {0xfe, U'\u25a0'}, {0xff, U'\u00a0'}, {0x1b, U' '}};
  // Each byte is traced by its number so a failing case is named; the table includes ESC, a
  // control byte, which maps to a space.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(cp437_to_unicode(c.byte), c.unicode);
  }
}

}  // namespace
}  // namespace tv
