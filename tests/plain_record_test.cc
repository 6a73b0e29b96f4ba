#include "records/plain_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/number.h"
#include "records/books_format.h"
#include "records/field_scanner.h"
#include "records/record_file.h"
#include "tests/support/doubles.h"

namespace tv {
namespace {

using ledger::kAccountFieldCount;
using ledger::kAccountFields;
using ledger::kMasterRecordLength;

constexpr auto kLength = static_cast<size_t>(kMasterRecordLength);

std::string digits(std::mt19937& rng, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
  return s;
}

// The pieces one after another, each appended (g++ 12 at -O3 warns falsely of overlapping
// copies when a temporary string is put in front of another).
std::string joined(std::initializer_list<std::string> pieces) {
  std::string s;
  for (const std::string& piece : pieces) s += piece;
  return s;
}

// An amount's text: the books' plain amounts of every length, and every other text a damaged
// or hand-made record may hold in a number field.
std::string amount(std::mt19937& rng) {
  static const std::vector<std::string> odd = {
      "",      "-",     ".",    "-.",   "+5",  "1e3",       "1.5E-2", "--5",
      "1.2.3", "12a",   "1\"2", "0x10", "-0",  "00012.500", "9.",     ".25",
      "1-2",   "\"7\"", "  ",   "\t3",  "1 2", "E5",        "-.5",    "99999999999999.5",
      "1:2",   "9?",    "/5",   "4.:",  "-7;"};
  switch (rng() % 40) {
    case 0:
      return "0";
    case 1:
      return digits(rng, 1 + rng() % 6);
    case 2:
      return joined({"-", digits(rng, 1 + rng() % 8), ".", digits(rng, 1 + rng() % 3)});
    case 3:  // 14 digits in all, the most a plain amount holds
    {
      const size_t whole = rng() % 15;
      return joined({rng() % 2 ? "-" : "", digits(rng, whole), whole < 14 ? "." : "",
                     digits(rng, 14 - whole)});
    }
    case 4:  // one digit too many for a plain amount
    {
      const size_t whole = rng() % 16;
      return joined({digits(rng, whole), whole < 15 ? "." : "", digits(rng, 15 - whole)});
    }
    case 5:
      return joined({std::string(1 + rng() % 3, ' '), digits(rng, 1 + rng() % 9)});
    case 6:
      return joined({digits(rng, 1 + rng() % 5), std::string(1 + rng() % 2, ' ')});
    case 7:
      return digits(rng, 15 + rng() % 50);  // a huge run of digits
    case 8:
      return odd[rng() % odd.size()];
    case 9:
      return joined({digits(rng, 1 + rng() % 9), ".", digits(rng, rng() % 9), "0"});
    default:  // as the books hold most amounts
      return rng() % 3 == 0 ? "0" : joined({digits(rng, 1 + rng() % 4), ".", digits(rng, 2)});
  }
}

// A string field's text: quoted as the books write them, and the other shapes the grammar
// reads.
std::string text(std::mt19937& rng) {
  switch (rng() % 8) {
    case 0:
      return "\"\"";
    case 1:
      return "\"A,B\rC\"";  // a comma and a return inside the quotes are text
    case 2:
      return joined({"UNQUOTED", digits(rng, rng() % 3)});
    case 3:
      return "\"AB\"x\"y";  // what follows the closing quote is passed over
    case 4:
      return " \"LEAD\"";  // a space before the quote: an unquoted string
    default:
      return joined({"\"", std::string("Equipment Maintenance").substr(0, rng() % 22), "\""});
  }
}

// One account record's fields in file order, ended by spaces and CR LF at the record length
// when they fit; damaged (cut, a quote, comma, line feed or Ctrl-Z put in or taken out, a
// field running past the record) when `damage` says so. `clean` is set for a record of the
// plain shape that fits its length.
std::string account_record(std::mt19937& rng, bool damage, bool* clean, bool* cut) {
  std::string r;
  for (size_t i = 0; i < kAccountFieldCount; ++i) {
    if (i > 0) r += ',';
    r += kAccountFields[i] == Field::Kind::kString ? text(rng) : amount(rng);
  }
  *clean = !damage && r.size() <= kLength - 2;
  *cut = false;
  if (damage) {
    const size_t at = rng() % r.size();
    switch (rng() % 7) {
      case 0:
        r.resize(at);
        *cut = true;
        break;
      case 1:
        r.insert(at, 1, '"');
        break;
      case 2:
        if (const size_t comma = r.find(',', at); comma != std::string::npos) r.erase(comma, 1);
        break;
      case 3:
        r.insert(at, 1, '\n');
        break;
      case 4:
        r.insert(at, 1, '\x1A');
        break;
      case 5:
        r.insert(at, joined({"\"", std::string(kLength, 'q'), "\""}));
        break;
      default:
        r[at] = '\r';
        break;
    }
  }
  if (*cut) return r;
  if (r.size() < kLength - 2) r.resize(kLength - 2, ' ');
  return r + "\r\n";
}

// Where a read of the 61 fields puts them: each field read into its own place or dropped (about
// `dropped_in_8` in 8 of them), as `rng` picks; the numbers sometimes as integers or kept texts.
struct Destinations {
  std::vector<std::string> strings = std::vector<std::string>(kAccountFieldCount, "untouched");
  std::vector<Number> numbers = std::vector<Number>(kAccountFieldCount, Number::from_int(777));
  std::vector<Field> fields;

  Destinations(std::mt19937& rng, unsigned dropped_in_8) {
    for (size_t i = 0; i < kAccountFieldCount; ++i) {
      const bool string = kAccountFields[i] == Field::Kind::kString;
      if (rng() % 8 < dropped_in_8) {
        fields.push_back(string ? Field::skip_str() : Field::skip_num());
      } else if (string) {
        fields.push_back(Field::str(strings[i]));
      } else {
        const unsigned how = rng() % 16;
        fields.push_back(how == 0   ? Field::integer(numbers[i])
                         : how == 1 ? Field::num_text(strings[i])
                                    : Field::num(numbers[i]));
      }
    }
  }
  Destinations(const Destinations&) = delete;

  // Every place as it stands; a number as its exact coefficient and exponent.
  std::vector<std::string> values() const {
    std::vector<std::string> out = strings;
    for (const Number& n : numbers) {
      out.push_back(std::to_string(n.coefficient()) + "E" + std::to_string(n.exponent()));
    }
    return out;
  }
};

// Every record, clean or damaged, read by the one-pass reader is read exactly as the field
// scanner reads it: the same strings, the same numbers down to their coefficient and exponent,
// the same end; a record it refuses is left untouched for the scanner. Every clean record is
// taken.
TEST(PlainRecord, ReadsEveryRecordItTakesAsTheFieldScannerDoes) {
  std::mt19937 rng(20261214);
  size_t taken = 0;
  size_t refused = 0;
  for (int round = 0; round < 20000; ++round) {
    bool clean = false;
    bool cut = false;
    std::string bytes = account_record(rng, rng() % 3 == 0, &clean, &cut);
    bool next_clean = false;
    bool next_cut = false;
    // A record runs on into the next one, as in a file, unless the file is cut.
    if (!cut) bytes += account_record(rng, false, &next_clean, &next_cut);
    const unsigned dropped_in_8 = rng() % 9;

    std::mt19937 same = rng;  // the same choice of places for both reads
    Destinations general(rng, dropped_in_8);
    Destinations whole(same, dropped_in_8);
    ASSERT_EQ(general.values(), whole.values());

    ByteStringSource source(bytes);
    ReadWindow window(source);
    window.load(0, kWindowBytes);
    FieldScanner scanner(window, 0, true, kLength);
    const ScanOutcome outcome = scanner.read_fields(general.fields.data(), general.fields.size());

    const std::vector<std::string> before = whole.values();
    const std::optional<PlainEnd> end =
        read_plain_record(bytes.data(), std::min(kLength, bytes.size()), whole.fields.data(),
                          whole.fields.size(), kLength);
    const std::string shown = joined({"round ", std::to_string(round), ": ", bytes});
    if (!end) {
      ++refused;
      EXPECT_FALSE(clean) << shown;
      EXPECT_EQ(whole.values(), before) << shown;
      continue;
    }
    ++taken;
    ASSERT_EQ(outcome, ScanOutcome::kRead) << shown;
    ASSERT_EQ(general.values(), whole.values()) << shown;
    ASSERT_EQ(static_cast<int64_t>(end->at), scanner.position() - 1) << shown;
    ASSERT_EQ(end->stop, scanner.last_stop()) << shown;
  }
  // Both ways were taken often: the comparison above is not of the scanner with itself.
  EXPECT_GT(taken, 10000U);
  EXPECT_GT(refused, 3000U);
}

std::string error_of(RecordFiles& files, bool whole, int64_t r, const Field* fields, size_t count) {
  try {
    if (whole) {
      files.read_whole(2, r, fields, count);
    } else {
      files.read(2, r, fields, count);
    }
  } catch (const RunError& e) {
    return e.code();
  }
  return "";
}

// A file of clean and damaged records read whole gives every record the values, the error
// ("RE", "EF") and the read end of a read by the field scanner, read in order (records across
// the read window's end) and out of order, up to the file's cut last record.
TEST(PlainRecord, AFileReadWholeReadsAsItsRecordsScanned) {
  std::mt19937 rng(576);
  std::string file;
  constexpr int kRecords = 1500;
  for (int r = 0; r < kRecords; ++r) {
    bool clean = false;
    bool cut = false;
    std::string record = account_record(rng, rng() % 4 == 0, &clean, &cut);
    record.resize(kLength, ' ');
    file += record;
  }
  file.resize(file.size() - kLength / 3);  // the last record cut short

  std::vector<int64_t> order(kRecords + 1);
  std::iota(order.begin(), order.end(), 1);
  std::vector<int64_t> shuffled = order;
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  for (const std::vector<int64_t>* records : {&order, &shuffled}) {
    MemoryFileSystem fs;
    fs.put("GLMS86AB", file);
    RecordFiles scanned(fs);
    RecordFiles whole(fs);
    scanned.open(2, "GLMS86AB", kMasterRecordLength);
    whole.open(2, "GLMS86AB", kMasterRecordLength);
    for (const int64_t r : *records) {
      const unsigned dropped_in_8 = rng() % 9;
      std::mt19937 same = rng;
      Destinations general(rng, dropped_in_8);
      Destinations fast(same, dropped_in_8);
      const std::string error =
          error_of(scanned, false, r, general.fields.data(), kAccountFieldCount);
      ASSERT_EQ(error_of(whole, true, r, fast.fields.data(), kAccountFieldCount), error) << r;
      ASSERT_EQ(fast.values(), general.values()) << r;
      ASSERT_EQ(whole.last_read_end(2).at, scanned.last_read_end(2).at) << r;
      ASSERT_EQ(whole.last_read_end(2).stop, scanned.last_read_end(2).stop) << r;
    }
  }
}

}  // namespace
}  // namespace tv
