/*
 * Fuzz target bodies that each take the fuzzer's raw bytes, read a few leading bytes as choices,
 * and drive one part of the ledger code against in-memory files, sinks and scripted keys. The
 * parts driven are record-file reading with its write-back echo, number parsing and arithmetic,
 * edit-mask layout, the answer-input helpers, and whole program runs. Each function checks its
 * rules with require, which throws BrokenInvariant out of the body. Only the RunError codes a rule
 * allows are caught and counted as normal ends. The static field lists and mask list are built
 * once and shared by every call.
 */
#include "fuzz/targets.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "base/error.h"
#include "base/number.h"
#include "base/text.h"
#include "framework/edit_mask.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/output.h"
#include "framework/run_state.h"
#include "host/byte_sink.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/screen.h"
#include "host/settings.h"
#include "host/terminal.h"
#include "records/books_format.h"
#include "records/record_file.h"
#include "runner/run_on_host.h"
#include "spread12/menu.h"
#include "spread12/print_masks.h"
#include "spread12/profile.h"
#include "spread3/layout.h"
#include "spread3/menu.h"
#include "spread3/profile.h"
#include "tests/support/doubles.h"
#include "tests/support/test_run.h"
#include "transprt/menu.h"
#include "transprt/profile.h"

namespace tv::fuzz {
namespace {

// Every check in this file goes through here, so a broken rule always leaves the target body as a
// BrokenInvariant rather than a return value.
void require(bool ok, const std::string& what) {
  if (!ok) throw BrokenInvariant(what);
}

// Empty lines in the middle are kept, but a trailing line feed adds none because the loop stops on
// empty text: "1\n\n2\n" gives "1", "" and "2".
std::vector<std::string_view> split_lines(std::string_view text, size_t limit) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < limit) {
    const size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

// A run's state for driving the input helpers on their own, with the field look of a Control
// record whose line style is 1.
struct HelperBench : test::TestRun {
  explicit HelperBench(std::string_view keys_typed)
      : TestRun(spread12::profile(), std::string(keys_typed)) {
    // The fill and blank strings are 77 characters wide; the input helpers driven below take these
    // run strings as set, with no Control record loaded.
    constexpr size_t kFieldLineWidth = 77;
    run.fill_line = std::string(kFieldLineWidth, '.');
    run.blank_line = std::string(kFieldLineWidth, ' ');
    run.bell = "\a";
  }
};

// ---- Record files ----

// The field lists the programs read, one letter per field (S string, N number, I integer), from
// the books' field tables.
template <size_t N>
std::string letters_of(const ledger::FieldKinds<N>& kinds, size_t count = N) {
  // Only kString becomes 'S' and every other kind becomes 'N', so no 'I' comes from the tables;
  // `count` takes a leading part of a table.
  std::string letters;
  for (size_t i = 0; i < count; ++i) letters += kinds[i] == Field::Kind::kString ? 'S' : 'N';
  return letters;
}
const std::string kPasswordFields = letters_of(ledger::kPasswordFields);
const std::string kTransactionHeaderFields = letters_of(ledger::kTransactionHeaderFields);
const std::string kTransactionFields = letters_of(ledger::kTransactionFields);
const std::string kControlFields = letters_of(ledger::kControlFields);
// The same Control table cut to its first kControlFieldsShort kinds.
const std::string kControlFieldsTransprt =
    letters_of(ledger::kControlFields, ledger::kControlFieldsShort);
const std::string kCompanyFields = letters_of(ledger::kCompanyFields);
const std::string kParameterFields = letters_of(ledger::kParameterFields);
const std::string kMasterHeaderFields = letters_of(ledger::kMasterHeaderFields);
const std::string kAccountFields = letters_of(ledger::kAccountFields);
// The only list with 'I', so integer reads are exercised; its five fields also fit the five-field
// sequential read.
constexpr std::string_view kMixedFields = "ISNIS";

// first_fields is used for record 1, or for the first sequential read, and other_fields for every
// later one. Both views point at the static lists above, so they outlive the shape.
struct FileShape {
  int record_length;  // 0: sequential reading
  std::string_view first_fields;
  std::string_view other_fields;
};

FileShape file_shape(uint8_t choice, uint8_t flags) {
  // Bits 4 and 5 of flags equal to 2 pick the short Control list: flags 0x25 gives it, while 0x15
  // or 0x35 give the full one.
  const std::string_view control =
      (flags & 0x30) == 0x20 ? std::string_view(kControlFieldsTransprt) : kControlFields;
  // A byte modulo 7 reaches seven shapes; choices whose remainder is 6 take the default branch.
  switch (choice % 7) {
    case 0:
      return {ledger::kPasswordRecordLength, kPasswordFields, kPasswordFields};
    case 1:
      return {ledger::kTransactionRecordLength, kTransactionHeaderFields, kTransactionFields};
    case 2:
      return {ledger::kControlRecordLength, control, kCompanyFields};
    case 3:
      return {ledger::kParameterRecordLength, kParameterFields, kParameterFields};
    case 4:
      return {ledger::kMasterRecordLength, kMasterHeaderFields, kAccountFields};
    case 5: {
      // Sequential reading takes lists of 1, 3 or 5 fields (see read_sequentially).
      static const std::string_view kShapes[] = {kPasswordFields, kMixedFields, "S", "NSNSN"};
      // Bits 4 and 5 pick the first list and bits 6 and 7 the rest: flags 0xB0 gives index 3
      // ("NSNSN") first, then index 2 ("S").
      return {0, kShapes[(flags >> 4) & 3], kShapes[(flags >> 6) & 3]};
    }
    default:
      // Lengths too small for any record: only what the reader makes of them matters.
      return {1 + ((flags >> 4) & 3), kMixedFields, kMixedFields};
  }
}

// The values of one record read, kept so that they can be written back.
struct RecordValues {
  // Indexed by field position; only the slot matching each kind is read back, and the other stays
  // default.
  std::vector<std::string> strings;
  std::vector<Number> numbers;
  std::vector<Field> fields;

  // Both vectors are sized to the full list before any Field is made, so entry i exists for every
  // position; 'S' is a string, 'I' an integer and any other letter a number.
  explicit RecordValues(std::string_view kinds) {
    strings.resize(kinds.size());
    numbers.resize(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == 'S') {
        fields.push_back(Field::str(strings[i]));
      } else if (kinds[i] == 'I') {
        fields.push_back(Field::integer(numbers[i]));
      } else {
        fields.push_back(Field::num(numbers[i]));
      }
    }
  }
  // Copying is deleted so a RecordValues is only used where it was built, with its fields next to
  // the values they fill.
  RecordValues(const RecordValues&) = delete;
  RecordValues& operator=(const RecordValues&) = delete;
};

// A record written with the values just read must read back as the same values: what the
// password change relies on when it rewrites a record it has read.
void check_written_record_reads_back(std::string_view kinds, const RecordValues& read,
                                     int record_length) {
  // Sequential reads have no record length, so their values are echoed as one record of 8192
  // bytes.
  constexpr int kSequentialEchoLength = 8192;
  const int length = record_length > 0 ? record_length : kSequentialEchoLength;
  std::vector<Value> values;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == 'S') {
      values.emplace_back(std::string_view(read.strings[i]));
    } else {
      values.emplace_back(read.numbers[i]);
    }
  }
  std::string bytes;
  try {
    // Only the code ER is allowed from writing; any other code is a broken rule.
    bytes = format_record(values, length);
  } catch (const RunError& e) {
    require(e.code() == "ER", "writing a record raised " + e.code());
    return;  // a value that cannot be written, or a record that does not fit
  }
  require(bytes.size() == static_cast<size_t>(length), "a written record is not its length");
  // The echo uses its own in-memory books, so the file under test and its open number 1 are
  // untouched.
  MemoryFileSystem echo_books;
  echo_books.put("ECHO", bytes);
  RecordFiles echo(echo_books);
  require(echo.open_if_found(1, "ECHO", length), "the written record cannot be opened");
  // A number is always written as a numeric field, so an integer field reads back as one.
  std::string echo_kinds(kinds);
  // A value read from an 'I' field is written as a number and read back as 'N'.
  std::replace(echo_kinds.begin(), echo_kinds.end(), 'I', 'N');
  RecordValues again(echo_kinds);
  // The echo file holds exactly one record, so record 1 must be there and read_or_end must return
  // true.
  require(echo.read_or_end(1, 1, again.fields.data(), again.fields.size()),
          "the written record does not read back");
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == 'S') {
      require(again.strings[i] == read.strings[i],
              "string field " + std::to_string(i + 1) + " reads back changed");
    } else {
      require(again.numbers[i] == read.numbers[i],
              "numeric field " + std::to_string(i + 1) + " reads back changed: " +
                  read.numbers[i].field_text() + " became " + again.numbers[i].field_text());
    }
  }
}

// Reads record `r`; returns whether it was read. Only the outcomes the record rules allow.
bool read_one_record(RecordFiles& files, int64_t r, std::string_view kinds, const FileShape& shape,
                     bool end_as_value, int64_t file_size) {
  RecordValues values(kinds);
  bool read = false;
  // end_as_value picks read_or_end, which returns false at the end. Otherwise the strict read is
  // used, which either fills the fields or throws.
  try {
    if (end_as_value) {
      read = files.read_or_end(1, r, values.fields.data(), values.fields.size());
    } else {
      files.read(1, r, values.fields.data(), values.fields.size());
      read = true;
    }
  } catch (const RunError& e) {
    const std::string& code = e.code();
    // RI is allowed only for a record number below 1, EF only from the strict read, and RE for
    // anything else; no other code may appear.
    if (code == "RI") {
      require(r < 1, "RI for record " + std::to_string(r));
    } else if (code == "EF") {
      require(!end_as_value, "EF raised by the read that reports the end");
    } else {
      require(code == "RE", "reading a record raised " + code);
    }
    return false;
  }
  // Reaching here means no exception, so any record number below 1 that did not throw breaks the
  // rule.
  require(r >= 1, "record " + std::to_string(r) + " was read");
  if (!read) {
    require(end_as_value, "the strict read returned false");
    return false;
  }
  // The record's first byte must lie inside the file. With length 100 and 250 bytes, record 3
  // starts at 200 and may be read, but record 4 starts at 300 and must not be.
  const int64_t start = (r - 1) * shape.record_length;
  require(start < file_size, "record " + std::to_string(r) + " read beyond the end of the file");
  // raw_record is called only to see that it returns or throws a RunError; its bytes are not
  // checked.
  try {
    (void)files.raw_record(1, r);
  } catch (const RunError&) {
    // The dump's view of a damaged record may be an error; it must not be a crash.
  }
  check_written_record_reads_back(kinds, values, shape.record_length);
  return true;
}

void read_sequentially(RecordFiles& files, const FileShape& shape, bool end_as_value,
                       int64_t file_size) {
  // Every line read consumes at least its stop byte, so the file ends within this many reads.
  const int64_t most_reads = file_size + 2;
  for (int64_t i = 0; i < most_reads; ++i) {
    const std::string_view kinds = i == 0 ? shape.first_fields : shape.other_fields;
    RecordValues values(kinds);
    // The strict read throws at the end, so when it returns it has read a line and the lambda
    // reports true.
    const auto read_next = [&](std::initializer_list<Field> fields) {
      if (end_as_value) return files.read_next_or_end(1, fields);
      files.read_next(1, fields);
      return true;
    };
    bool read = false;
    try {
      // Lists of any size other than 1 or 3 are read as five fields.
      if (kinds.size() == 1) {
        read = read_next({values.fields[0]});
      } else if (kinds.size() == 3) {
        read = read_next({values.fields[0], values.fields[1], values.fields[2]});
      } else {
        read = read_next({values.fields[0], values.fields[1], values.fields[2], values.fields[3],
                          values.fields[4]});
      }
    } catch (const RunError& e) {
      // Only EF, and only from the strict read, ends sequential reading by exception.
      require(e.code() == "EF" && !end_as_value, "sequential reading raised " + e.code());
      return;
    }
    if (!read) {
      require(end_as_value, "the strict sequential read returned false");
      return;
    }
    // A length of 0 makes the echo use its fixed sequential length.
    check_written_record_reads_back(kinds, values, 0);
  }
  throw BrokenInvariant("sequential reading does not reach the end of the file");
}

}  // namespace

// Byte 0 picks the shape and byte 1 holds flags: bit 0 end as a value, bit 1 descending order, bit
// 2 odd record numbers, and bits 4 to 7 the field lists. The remaining bytes are the file.
void read_records(std::string_view data) {
  if (data.size() < 2) return;
  const auto choice = static_cast<uint8_t>(data[0]);
  const auto flags = static_cast<uint8_t>(data[1]);
  const FileShape shape = file_shape(choice, flags);
  const std::string bytes(data.substr(2));
  const bool end_as_value = (flags & 1) != 0;
  const bool descending = (flags & 2) != 0;
  const bool odd_numbers = (flags & 4) != 0;

  MemoryFileSystem books;
  books.put("BOOK", bytes);
  RecordFiles files(books);
  const auto size = static_cast<int64_t>(bytes.size());

  // A record length of 0 means the file is read line by line and none of the numbered-record
  // checks below apply.
  if (shape.record_length == 0) {
    files.open_sequential(1, "book");
    read_sequentially(files, shape, end_as_value, size);
    files.close_all();
    return;
  }

  require(files.open_if_found(1, "book", shape.record_length), "the file is not found");
  require(files.record_length(1) == shape.record_length, "the record length is not kept");
  constexpr int64_t kMostRecords = 300;
  // The range runs two numbers past the whole records, capped at 300: 250 bytes of 100-byte
  // records give records 1 to 4.
  const int64_t last = std::min(size / shape.record_length + 2, kMostRecords);
  if (descending) {
    for (int64_t r = last; r >= 1; --r) {
      read_one_record(files, r, r == 1 ? shape.first_fields : shape.other_fields, shape,
                      end_as_value, size);
    }
  } else {
    for (int64_t r = 1; r <= last; ++r) {
      const bool read = read_one_record(files, r, r == 1 ? shape.first_fields : shape.other_fields,
                                        shape, end_as_value, size);
      // Ascending reading stops at the first unread record past the whole ones. With 250 bytes it
      // may stop at 3, and otherwise stops after 4.
      if (!read && r > size / shape.record_length) break;
    }
  }
  if (odd_numbers) {
    // Record numbers zero, negative, the largest int64, that largest divided by the master record
    // length, and far past the file.
    for (const int64_t r : {int64_t{0}, int64_t{-1}, INT64_MAX,
                            INT64_MAX / ledger::kMasterRecordLength, last + 1000}) {
      read_one_record(files, r, shape.other_fields, shape, end_as_value, size);
    }
    try {
      // File number 2 was never opened, so closing it must throw with code CU; returning normally
      // reaches the BrokenInvariant.
      files.close(2);
      throw BrokenInvariant("closing a number that is not open did not fail");
    } catch (const RunError& e) {
      require(e.code() == "CU", "closing a number that is not open raised " + e.code());
    }
  }
  files.close(1);
  // After close, number 1 must report not open.
  require(!files.is_open(1), "a closed number is still open");
}

// ---- Numbers ----

namespace {

// Each text is parsed both as a number and as an integer, and each result's field text must parse
// back to the same value.
void check_one_number(std::string_view text) {
  const Number value = Number::parse(text);
  const Number integer = Number::parse_integer(text);
  require(Number::parse(value.field_text()) == value,
          "field text " + value.field_text() + " does not read back");
  require(Number::parse(integer.field_text()) == integer,
          "integer field text " + integer.field_text() + " does not read back");
  require(integer.int_part() == integer, "an integer field has a fraction");

  const std::string plain = value.plain_text();
  // Plain text puts the sign first, '-' or a space. Bare text is plain text without that space for
  // non-negative values and unchanged for negative ones.
  require(!plain.empty() && plain[0] == (value.is_negative() ? '-' : ' '),
          "plain text '" + plain + "' has the wrong sign position");
  require(value.bare_text() == (value.is_negative() ? plain : plain.substr(1)),
          "bare text differs from plain text");

  // Each count of decimals, up to kMaxFixedDecimals, is checked against round_to.
  for (const int decimals : {0, 1, 2, 5, Number::kMaxFixedDecimals}) {
    const Number rounded = value.round_to(decimals);
    char digits[100];
    int total = 0;
    bool negative = false;
    // The digits come unsigned, with integer digits first and then the decimals, and the sign is
    // given apart. Digits "0123" with 2 integer digits and 2 decimals become "01.23", which must
    // equal the absolute rounded value.
    const int integer_digits = value.fixed_digits(decimals, digits, &total, &negative);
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
    require(from_digits == (rounded.is_negative() ? -rounded : rounded),
            "mask digits " + as_text + " differ from the rounded number " + rounded.field_text());
  }
  try {
    // to_whole must land within a half of the value, or throw OF when the value does not fit.
    const int64_t whole = value.to_whole();
    const Number gap = value - Number::from_int(whole);
    const Number half = Number::parse("0.5");
    require(gap <= half && gap >= -half, "the whole number is more than a half away");
  } catch (const RunError& e) {
    require(e.code() == "OF", "to_whole raised " + e.code());
  }
}

// Turns overflow (OF) into an empty result so both orders of a sum can be compared; any other code
// is a broken rule.
std::optional<Number> sum_or_overflow(const Number& a, const Number& b) {
  try {
    return a + b;
  } catch (const RunError& e) {
    require(e.code() == "OF", "a sum raised " + e.code());
    return std::nullopt;
  }
}

}  // namespace

void convert_numbers(std::string_view data) {
  constexpr size_t kMostLines = 64;
  // Up to 64 lines; each is checked alone, then each neighbouring pair together.
  const std::vector<std::string_view> lines = split_lines(data, kMostLines);
  for (const std::string_view line : lines) check_one_number(line);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const Number a = Number::parse(lines[i]);
    const Number b = Number::parse(lines[i + 1]);
    const std::optional<Number> ab = sum_or_overflow(a, b);
    const std::optional<Number> ba = sum_or_overflow(b, a);
    // Both orders must overflow alike, and when both succeed they must give equal sums.
    require(ab.has_value() == ba.has_value() && (!ab || *ab == *ba), "a sum depends on order");
    require((a - a).is_zero(), "a number minus itself is not zero");
    try {
      const Number difference = a - b;
      const auto order = a <=> b;
      // A nonzero difference must be negative exactly when a compares below b, and equal numbers
      // must give a zero difference; OF from the subtraction is allowed.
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

std::vector<const EditMask*> report_masks() {
  // Static, so the pointers returned stay valid for every later call.
  static const spread12::PrintMasks kTwelveMonth;
  const spread3::WindowMasks& three_month = spread3::window_masks();
  // Nineteen masks: eleven from the twelve-month print masks, then eight three-month window masks.
  return {&kTwelveMonth.plan,
          &kTwelveMonth.encumbrance,
          &kTwelveMonth.actual,
          &kTwelveMonth.variance,
          &kTwelveMonth.ytd_variance,
          &kTwelveMonth.totals_plan,
          &kTwelveMonth.totals_encumbrance,
          &kTwelveMonth.totals_actual,
          &kTwelveMonth.totals_variance,
          &kTwelveMonth.totals_ytd_variance,
          &kTwelveMonth.totals_second,
          &three_month.plan,
          &three_month.encumbrance,
          &three_month.actual,
          &three_month.variance,
          &three_month.totals_plan,
          &three_month.totals_encumbrance,
          &three_month.totals_actual,
          &three_month.totals_variance};
}

}  // namespace

void format_masks(std::string_view data) {
  if (data.empty()) return;
  const auto choice = static_cast<uint8_t>(data[0]);
  constexpr size_t kMostItems = 48;
  // One line more than the item limit, since a compiled mask takes its pattern from the first
  // line.
  std::vector<std::string_view> lines = split_lines(data.substr(1), kMostItems + 1);
  static const std::vector<const EditMask*> kReportMasks = report_masks();

  std::optional<EditMask> own_mask;
  const EditMask* mask = nullptr;
  // Choices 0 to 18 pick a report mask; any higher byte compiles the first line as a pattern.
  if (choice < kReportMasks.size()) {
    mask = kReportMasks[choice];
  } else {
    if (lines.empty()) return;
    try {
      own_mask.emplace(lines.front());
    } catch (const RunError& e) {
      // Only an empty pattern line may fail to compile, and only with code UN.
      require(e.code() == "UN" && lines.front().empty(), "compiling a mask raised " + e.code());
      return;
    }
    lines.erase(lines.begin());
    mask = &*own_mask;
  }

  std::vector<MaskItem> items;
  for (const std::string_view line : lines) {
    // A line starting with '#' is a number item parsed from the rest; any other line is a text
    // item.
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
    // NN and NS are the only codes formatting may raise; then no layout is compared.
    require(e.code() == "NN" || e.code() == "NS", "formatting raised " + e.code());
    return;
  }
  std::string twice;
  // A copy of the mask must lay out the same items into the same text.
  const EditMask copy(*mask);
  copy.format(items.data(), items.size(), twice);
  require(once == twice, "a copied mask lays out the items differently");

  StringSink console;
  StringSink printer;
  Output out(console, printer);
  // Printed through Output, the mask's text must reach the printer followed by CR LF and leave the
  // column at 1.
  out.select_printer();
  out.masked(*mask, items.data(), items.size());
  require(printer.bytes() == once + "\r\n", "the printer line differs from the mask's text");
  require(out.column() == 1, "the column is not 1 after a masked line");
}

// ---- Answers ----

void split_answers(std::string_view data) {
  // Byte 0 shapes the input; the rest up to the first NUL is the list and the rest after it is the
  // keys. With no NUL, the list is empty and every byte is a key.
  if (data.empty()) return;
  const auto shape = static_cast<uint8_t>(data[0]);
  data.remove_prefix(1);
  const size_t nul = data.find('\0');
  const std::string_view list =
      nul == std::string_view::npos ? std::string_view{} : data.substr(0, nul);
  const std::string_view keys = nul == std::string_view::npos ? data : data.substr(nul + 1);

  // Where no pattern character is typed, the list test is a plain search.
  constexpr size_t kMostLines = 32;
  for (const std::string_view line : split_lines(keys, kMostLines)) {
    const std::string upper = upper_case(line);
    const bool accepted = list_accepts(list, upper);
    // Without '?', '#', '!' or '\', acceptance must match finding the upper-cased line between
    // asterisks: list "*YES*NO*" with line "no" must be accepted.
    if (upper.find_first_of("?#!\\") == std::string::npos) {
      require(accepted == (list.find("*" + upper + "*") != std::string_view::npos),
              "the list test differs from a plain search for '" + upper + "'");
    }
  }

  HelperBench bench(keys);
  Run& run = bench.run;
  // Bits 0 and 1 give 1 to 4 fields, bits 2 to 5 a width of 1 to 16, and bits 6 and 7 the helper
  // driven.
  const int field_count = (shape & 3) + 1;
  const int width = ((shape >> 2) & 15) + 1;
  constexpr int kRow = 5;
  constexpr int kCol = 10;
  try {
    switch (shape >> 6) {
      case 0:
        // Each branch loops until the scripted keys run out; InputEnded is its only way out.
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
        // Branch 3 with one field has no range. Otherwise shape 0x85 (2 fields, width 2) gives a
        // minimum of 0 and a maximum of 14, and the minimum is also the default.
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

// ---- Whole runs ----

std::vector<std::string> run_file_names() {
  // Book section i+1 of a run's input goes to the file at position i here.
  return {std::string(ledger::kParameterFileName), std::string(ledger::kPasswordFileName),
          ledger::control_file_name("86", "AB"), ledger::master_file_name("86", "AB"),
          ledger::transaction_file_name("JAN", "86", "AB", "1")};
}

namespace {

using ledger::kPasswordFileName;
constexpr auto kPasswordRecordLength = static_cast<size_t>(ledger::kPasswordRecordLength);

// Standard error of a run in process: the host's messages, kept to be checked.
class CapturedErrors {
 public:
  // Standard error is redirected into captured_ until the destructor puts the saved buffer back.
  CapturedErrors() : saved_(std::cerr.rdbuf(captured_.rdbuf())) {}
  ~CapturedErrors() { std::cerr.rdbuf(saved_); }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;
  std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* saved_;
};

// A changed password file differs from the old one within one record only.
void check_password_file(const std::string& before, const std::string& after) {
  // Growth is allowed, but appended bytes count as changed, because the search for the last
  // difference starts at the new end. Both the first and last differing byte must fall in one
  // record.
  if (before == after) return;
  require(after.size() >= before.size(), "the password file was shortened");
  size_t first = 0;
  while (first < before.size() && before[first] == after[first]) ++first;
  size_t last = after.size() - 1;
  while (last < before.size() && last > first && before[last] == after[last]) --last;
  require(first / kPasswordRecordLength == last / kPasswordRecordLength,
          "the password file changed in more than one record");
}

void run_whole(const ProgramProfile& profile, MainLine main_line, std::string_view data) {
  // Section 0 is the keys and sections 1 to 5 the books; an empty or absent section leaves that
  // file out.
  std::vector<std::string_view> sections;
  while (true) {
    const size_t mark = data.find(kSectionMark);
    sections.push_back(data.substr(0, mark));
    if (mark == std::string_view::npos) break;
    data.remove_prefix(mark + kSectionMark.size());
  }
  const std::vector<std::string> names = run_file_names();
  MemoryFileSystem books;
  std::map<std::string, std::string> before;
  for (size_t i = 0; i < names.size() && i + 1 < sections.size(); ++i) {
    if (sections[i + 1].empty()) continue;
    books.put(names[i], std::string(sections[i + 1]));
    before[names[i]] = std::string(sections[i + 1]);
  }

  ScriptedKeys terminal{std::string(sections[0])};
  StringSink printer;
  const HostSettings settings;
  int status = -1;
  std::string errors;
  {
    const CapturedErrors captured;
    status = run_program_on(profile, HostParts{terminal, books, printer, settings}, main_line);
    errors = captured.text();
  }

  // The exit status must lie between kExitNormal and kExitHost, and a host exit must have written
  // a message to standard error.
  require(status >= kExitNormal && status <= kExitHost, "exit status " + std::to_string(status));
  if (status == kExitHost) require(!errors.empty(), "a host failure without a message");
  // The run's last words: the printer and the screen as the run left it.
  const std::string shown =
      printer.bytes() + (terminal.snapshots().empty() ? "" : terminal.snapshots().back());
  if (status == kExitTrap) {
    require(shown.find(" has occurred in line no. ") != std::string::npos,
            "exit status 2 without the trap report");
  }
  if (status == kExitAbnormal) {
    require(shown.find(profile.abnormal_end_line) != std::string::npos ||
                shown.find(kEndOfJobLine) != std::string::npos,
            "exit status 1 without its end line");
  }
  // A file not seeded must not be created and a seeded file must stay. Only the password file may
  // change, within one record.
  for (const std::string& name : names) {
    const std::string* now = books.get(name);
    const auto old = before.find(name);
    if (old == before.end()) {
      require(now == nullptr, name + " was created");
      continue;
    }
    require(now != nullptr, name + " disappeared");
    if (name == kPasswordFileName) {
      check_password_file(old->second, *now);
    } else {
      require(*now == old->second, name + " was changed");
    }
  }
}

}  // namespace

// Each wrapper runs one program on the whole input through run_whole.
void run_spread12(std::string_view data) {
  run_whole(spread12::profile(), spread12::main_line, data);
}

void run_spread3(std::string_view data) {
  run_whole(spread3::profile(), spread3::main_line, data);
}

void run_transprt(std::string_view data) {
  run_whole(transprt::profile(), transprt::main_line, data);
}

}  // namespace tv::fuzz
