#include "records/field_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "records/record_format.h"

namespace tv {
namespace {

std::string_view name_of(ScanOutcome outcome) {
  switch (outcome) {
    case ScanOutcome::kRead:
      return "read";
    case ScanOutcome::kEndOfFile:
      return "end";
    case ScanOutcome::kShortRecord:
      return "short";
  }
  return "?";
}

struct Scanned {
  std::string_view outcome;
  std::vector<std::string> values;  // as read; empty for a dropped field
  std::string rest;                 // the bytes from where the scan stopped
};

// Scans `bytes` from their first byte for fields of `kinds`: S string, N number, I integer,
// and in small letters the same kinds dropped (passed by their shape).
Scanned scan(std::string_view bytes, std::string_view kinds, bool fixed_length, size_t kept_limit) {
  ByteStringSource source(bytes);
  ReadWindow window(source);
  window.load(0, kWindowBytes);
  FieldScanner scanner(window, 0, fixed_length, kept_limit);
  std::vector<std::string> strings(kinds.size());
  std::vector<Number> numbers(kinds.size());
  std::vector<Field> fields;
  for (size_t i = 0; i < kinds.size(); ++i) {
    switch (kinds[i]) {
      case 'S':
        fields.push_back(Field::str(strings[i]));
        break;
      case 'N':
        fields.push_back(Field::num(numbers[i]));
        break;
      case 'I':
        fields.push_back(Field::integer(numbers[i]));
        break;
      case 's':
        fields.push_back(Field::skip_str());
        break;
      default:
        fields.push_back(Field::skip_num());
        break;
    }
  }
  Scanned out;
  out.outcome = name_of(scanner.read_fields(fields.data(), fields.size()));
  for (size_t i = 0; i < kinds.size(); ++i) {
    const bool number = kinds[i] == 'N' || kinds[i] == 'I';
    out.values.push_back(number ? numbers[i].bare_text() : strings[i]);
  }
  out.rest = std::string(bytes.substr(static_cast<size_t>(scanner.position())));
  return out;
}

struct Case {
  std::string bytes;
  std::string_view kinds;
  bool fixed_length;
  size_t kept_limit;
  std::string_view outcome;
  std::vector<std::string> values;  // checked when the fields were read
  std::string rest;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"\"ABC\",12.5,-3\r\n", "SNI", true, 80, "read", {"ABC", "12.5", "-3"}, "\n"},
      // Inside quotes a comma and a carriage return are text.
      {"\"A,B\",\"C\rD\",1\r\n", "SSN", true, 80, "read", {"A,B", "C\rD", "1"}, "\n"},
      // What stands between a closing quote and its comma is passed over.
      {"\"AB\"xy,5\r\n", "SN", true, 80, "read", {"AB", "5"}, "\n"},
      // A number's leading spaces are skipped; an unquoted string keeps its own.
      {"   7, B\r\n", "NS", true, 80, "read", {"7", " B"}, "\n"},
      {"12.7,-0.5\r\n", "IN", true, 80, "read", {"12", "-0.5"}, "\n"},
      {",\r\n", "NN", true, 80, "read", {"0", "0"}, "\n"},
      // Fields past the last listed one are left where they stand.
      {"1,\"X\",2\r\n", "N", true, 80, "read", {"1"}, "\"X\",2\r\n"},
      // A string keeps at most the kept limit; the scan still goes to its end.
      {"\"ABCDEFG\",1\r\n", "SN", true, 4, "read", {"ABCD", "1"}, "\n"},
      // Only the first 50 characters of a number count.
      {std::string(50, '1') + "999,4\r\n",
       "NN",
       true,
       80,
       "read",
       {"1.1111111111111E 49", "4"},
       "\n"},
      // A line feed among the fields of a fixed-length record, inside quotes too, is a short
      // record; the scan stops on it.
      {"\"A\",\n\"B\"\r\n", "SS", true, 80, "short", {}, "\n\"B\"\r\n"},
      {"\"A\nB\",1\r\n", "SN", true, 80, "short", {}, "\nB\",1\r\n"},
      {"1,2\n3\r\n", "NN", true, 80, "short", {}, "\n3\r\n"},
      // Read as lines, a line feed among the fields is skipped: the fields go on.
      {"\"A\",\n\"B\"\r\n", "SS", false, 80, "read", {"A", "B"}, "\n"},
      {"1,2\n3\r\n", "NN", false, 80, "read", {"1", "23"}, "\n"},
      // A Ctrl-Z, or the physical end, before a field has ended is the end of the file.
      {"\"A\",1\x1A"
       "2\r\n",
       "SN",
       true,
       80,
       "end",
       {},
       "\x1A"
       "2\r\n"},
      {"\"A\",\"B\x1A\",1\r\n", "SS", true, 80, "end", {}, "\x1A\",1\r\n"},
      {"\"A\",12", "SN", true, 80, "end", {}, ""},
      // Long strings are searched sixteen bytes at a time: the stop found at its own byte.
      {"\"" + std::string(37, 'q') + "\",9\r\n",
       "SN",
       true,
       80,
       "read",
       {std::string(37, 'q'), "9"},
       "\n"},
      {"\"" + std::string(21, 'q') + "\n" + std::string(9, 'q') + "\",9\r\n",
       "SN",
       true,
       80,
       "short",
       {},
       "\n" + std::string(9, 'q') + "\",9\r\n"},
      {"\"" + std::string(17, 'q') + "\x1A\",9\r\n", "SN", true, 80, "end", {}, "\x1A\",9\r\n"},

      {"", "S", true, 80, "end", {}, ""},
  };
  return table;
}

TEST(FieldScanner, ReadsFieldsByTheRecordGrammar) {
  for (const Case& c : cases()) {
    const Scanned got = scan(c.bytes, c.kinds, c.fixed_length, c.kept_limit);
    EXPECT_EQ(got.outcome, c.outcome) << c.bytes;
    if (c.outcome == "read") {
      EXPECT_EQ(got.values, c.values) << c.bytes;
    }
    EXPECT_EQ(got.rest, c.rest) << c.bytes;
  }
}

// Dropped fields are passed by their shape, not read by their rule: the scan must still end
// on the same byte with the same outcome.
TEST(FieldScanner, DroppedFieldsEndWhereReadFieldsEnd) {
  for (const Case& c : cases()) {
    std::string dropped(c.kinds);
    for (char& k : dropped) k = k == 'S' ? 's' : 'n';
    const Scanned got = scan(c.bytes, dropped, c.fixed_length, c.kept_limit);
    EXPECT_EQ(got.outcome, c.outcome) << c.bytes;
    EXPECT_EQ(got.rest, c.rest) << c.bytes;
    // A dropped field between two read ones.
    if (c.kinds.size() == 3) {
      std::string middle(c.kinds);
      middle[1] = dropped[1];
      const Scanned mixed = scan(c.bytes, middle, c.fixed_length, c.kept_limit);
      EXPECT_EQ(mixed.outcome, c.outcome) << c.bytes;
      EXPECT_EQ(mixed.rest, c.rest) << c.bytes;
      if (c.outcome == "read") {
        EXPECT_EQ(mixed.values[0], c.values[0]);
        EXPECT_EQ(mixed.values[2], c.values[2]);
      }
    }
  }
}

// A field longer than the read window (a quoted carriage return in it is text) is read across
// refills of the window, read or dropped.
TEST(FieldScanner, AFieldRunsOnAcrossTheWindow) {
  const std::string long_text(kWindowBytes + 100, 'x');
  const std::string bytes = "\"" + long_text + "\",7,\"" + long_text + "\r\"\r\n";
  const Scanned read = scan(bytes, "SNS", true, 10);
  EXPECT_EQ(read.outcome, "read");
  EXPECT_EQ(read.values, (std::vector<std::string>{"xxxxxxxxxx", "7", "xxxxxxxxxx"}));
  EXPECT_EQ(read.rest, "\n");
  for (const std::string_view kinds : {"snS", "sns"}) {
    const Scanned passed = scan(bytes, kinds, true, 10);
    EXPECT_EQ(passed.outcome, "read") << kinds;
    EXPECT_EQ(passed.rest, "\n") << kinds;
  }
  // Across the window a line feed inside quotes still ends the record.
  const std::string cut = "\"" + long_text + "\n\",1\r\n";
  EXPECT_EQ(scan(cut, "SN", true, 10).rest, "\n\",1\r\n");
  EXPECT_EQ(scan(cut, "sn", true, 10).outcome, "short");
}

// A long record of amounts with quoted strings among them, from every alignment against the
// scanner's 64-byte steps: any run of its fields passed by their shape ends where reading them
// ends, and the field after the run reads the same.
TEST(FieldScanner, PassingARunOfFieldsEndsWhereReadingItEnds) {
  std::string record;
  std::string kinds;
  for (int i = 0; i < 90; ++i) {
    if (i % 23 == 7) {
      record += "\"A,\rB\"x,";  // a quoted string with a comma and a return inside
      kinds += 'S';
    } else if (i % 31 == 30) {
      record += "\"\",";
      kinds += 'S';
    } else {
      record += std::to_string((i * 7919) % 100000) + (i % 3 == 0 ? ".25," : ",");
      kinds += 'N';
    }
  }
  record.back() = '\r';
  record += "\n";
  for (size_t lead = 0; lead < 64; lead += 5) {
    const std::string bytes =
        std::string(lead, ' ') + "\"" + std::string(lead, 'k') + "\"," + record;
    const std::string all = "S" + kinds;
    const Scanned read = scan(bytes, all, true, 80);
    ASSERT_EQ(read.outcome, "read");
    for (size_t from = 0; from < all.size(); from += 3) {
      for (size_t to = from; to < all.size(); to += 7) {
        std::string mixed = all;
        for (size_t k = from; k < to; ++k) mixed[k] = mixed[k] == 'S' ? 's' : 'n';
        const Scanned got = scan(bytes, mixed, true, 80);
        ASSERT_EQ(got.outcome, "read") << lead << " " << from << " " << to;
        ASSERT_EQ(got.rest, read.rest) << lead << " " << from << " " << to;
        ASSERT_EQ(got.values[to], read.values[to]) << lead << " " << from << " " << to;
      }
    }
  }
}

// A number field takes the value Number::parse gives its text, whatever the text: the plain
// amounts the books are written in, taken as their digits pass, and every other form. The
// same holds for a field cut by the end of the read window.
TEST(FieldScanner, ANumberFieldReadsAsItsTextParses) {
  const std::vector<std::string> texts = {"0",
                                          "5425",
                                          "-10015",
                                          "5938.99",
                                          "0.5",
                                          "-0.07",
                                          "10170",
                                          "1200.50",
                                          "-0",
                                          "",
                                          "-",
                                          ".",
                                          "-.",
                                          "1.",
                                          ".25",
                                          "00012.500",
                                          "12345678901234",
                                          "-1234567890.1234",
                                          "123456789012345",
                                          "1234567890.12345",
                                          "99999999999999.5",
                                          "+5",
                                          "1e3",
                                          "1.5E2",
                                          "12 ",
                                          "1-2",
                                          "1.2.3",
                                          "12a",
                                          "--5",
                                          "0x10",
                                          " 7",
                                          std::string(18, '9'),
                                          std::string(25, '1')};
  const std::string padding(kWindowBytes - 6, 'x');
  for (const std::string& text : texts) {
    const std::string expected = Number::parse(text).bare_text();
    const Scanned got = scan(text + ",7\r\n", "NN", true, 80);
    EXPECT_EQ(got.outcome, "read") << text;
    EXPECT_EQ(got.values, (std::vector<std::string>{expected, "7"})) << text;
    EXPECT_EQ(got.rest, "\n") << text;
    // The text starts four bytes before the window's end.
    const Scanned cut = scan("\"" + padding + "\"," + text + ",7\r\n", "sNN", true, 80);
    EXPECT_EQ(cut.outcome, "read") << text;
    EXPECT_EQ(cut.values, (std::vector<std::string>{"", expected, "7"})) << text;
  }
  // A dropped number and an integer field keep their own reading.
  EXPECT_EQ(scan("12.7,5\r\n", "IN", true, 80).values, (std::vector<std::string>{"12", "5"}));
  EXPECT_EQ(scan("12.7,5\r\n", "nN", true, 80).values, (std::vector<std::string>{"", "5"}));
}

TEST(FieldScanner, SkippingTheRestOfALineStopsAfterItsCarriageReturnOrAtACtrlZ) {
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"\"A\",\"B\",3\r\n\"C\"\r\n", "\n\"C\"\r\n"},
      {"\"A\",\"B\x1A\r\n", "\x1A\r\n"},
      {"\"A\",\"B\"", ""},
  };
  for (const auto& [bytes, rest] : lines) {
    ByteStringSource source(bytes);
    ReadWindow window(source);
    window.load(0, kWindowBytes);
    FieldScanner scanner(window, 0, false, 80);
    std::string first;
    ASSERT_EQ(scanner.read(Field::str(first)), ScanOutcome::kRead);
    EXPECT_EQ(first, "A");
    EXPECT_EQ(scanner.last_stop(), grammar::kComma);
    scanner.skip_rest_of_line();
    EXPECT_EQ(bytes.substr(static_cast<size_t>(scanner.position())), rest) << bytes;
  }
}

}  // namespace
}  // namespace tv
