#include "framework/masked_row.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/number.h"
#include "host/byte_sink.h"
#include "spread12/print_masks.h"
#include "spread3/layout.h"

namespace tv {
namespace {

// A device that lends no room, like the screen: every byte arrives written.
class WrittenSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A device that lends room, like the printer, counts the rows laid straight into it, and
// checks that nothing was written past the room it lent.
class LendingSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  char* room(size_t size) override {
    lent_ = size;
    room_.assign(size + kGuardBytes, kGuardByte);
    return room_.data();
  }
  void commit(size_t used) override {
    EXPECT_EQ(room_.substr(lent_), std::string(kGuardBytes, kGuardByte)) << "written past the room";
    if (used > 0) ++laid_;
    bytes_.append(room_, 0, used);
  }
  const std::string& bytes() const { return bytes_; }
  int laid() const { return laid_; }

 private:
  static constexpr char kGuardByte = '\x7f';
  static constexpr size_t kGuardBytes = 64;
  std::string bytes_;
  std::string room_;
  size_t lent_ = 0;
  int laid_ = 0;
};

size_t line_ends(const std::string& bytes) {
  size_t count = 0;
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

std::string error_code_of(const std::function<void()>& step) {
  try {
    step();
  } catch (const RunError& e) {
    return e.code();
  }
  return "";
}

// One row printed three ways from the same column: by the row into a device that lends room
// (the compiled layout where it applies), by the row into one that does not, and by the edit
// mask's general layout of the same items. All three must send the same bytes and lines and
// end in the same column.
struct Printed {
  std::string bytes;
  int column = 0;
  bool laid_straight = false;
  std::string error;
};

class ThreeWays {
 public:
  Printed print(const MaskedRow& row, std::string_view before,
                std::initializer_list<std::string_view> strings,
                const std::vector<const Tally*>& amounts) {
    Printed straight = print_with(lending_out_, lending_, before,
                                  [&] { row.print(lending_out_, strings, amounts); });
    const Printed written = print_with(written_out_, written_, before,
                                       [&] { row.print(written_out_, strings, amounts); });
    std::vector<MaskItem> items(strings.begin(), strings.end());
    for (const Tally* amount : amounts) items.push_back(amount->mask_item());
    const Printed general = print_with(general_out_, general_, before, [&] {
      general_out_.masked(row.mask(), items.data(), items.size());
    });
    EXPECT_EQ(straight.bytes, general.bytes) << "mask \"" << row.mask().text() << "\"";
    EXPECT_EQ(written.bytes, general.bytes) << "mask \"" << row.mask().text() << "\"";
    EXPECT_EQ(line_ends(straight.bytes), line_ends(general.bytes));
    EXPECT_EQ(straight.column, general.column);
    EXPECT_EQ(written.column, general.column);
    EXPECT_EQ(straight.error, general.error);
    EXPECT_EQ(written.error, general.error);
    return straight;
  }

 private:
  template <typename Sink, typename Step>
  Printed print_with(Output& out, const Sink& sink, std::string_view before, Step step) {
    const size_t start = sink.bytes().size();
    const int laid_before = laid();
    Printed p;
    out.text(before);
    p.error = error_code_of(step);
    p.bytes = sink.bytes().substr(start);
    p.column = out.column();
    p.laid_straight = laid() > laid_before;
    out.end_line();  // the next row starts on a fresh line whatever became of this one
    return p;
  }
  int laid() const { return lending_.laid(); }

  LendingSink lending_;
  WrittenSink written_;
  WrittenSink general_;
  WrittenSink unused_;
  Output lending_out_{unused_, lending_};
  Output written_out_{unused_, written_};
  Output general_out_{unused_, general_};

 public:
  ThreeWays() {
    lending_out_.select_printer();
    written_out_.select_printer();
    general_out_.select_printer();
  }
};

// A row of the spreadsheets: its mask and the items a report gives it.
struct ReportRow {
  const char* name;
  const MaskedRow* row;
  size_t strings;
  size_t amounts;
};

std::vector<ReportRow> report_rows() {
  static const spread12::PrintMasks kTwelve;
  const spread3::WindowMasks& three = spread3::window_masks();
  return {
      {"spread12 plan", &kTwelve.plan, 2, 13},
      {"spread12 encumbrance", &kTwelve.encumbrance, 1, 13},
      {"spread12 actual", &kTwelve.actual, 1, 13},
      {"spread12 variance", &kTwelve.variance, 0, 13},
      {"spread12 ytd variance", &kTwelve.ytd_variance, 0, 12},
      {"spread12 totals plan", &kTwelve.totals_plan, 1, 7},
      {"spread12 totals encumbrance", &kTwelve.totals_encumbrance, 0, 7},
      {"spread12 totals actual", &kTwelve.totals_actual, 0, 7},
      {"spread12 totals variance", &kTwelve.totals_variance, 0, 7},
      {"spread12 totals ytd variance", &kTwelve.totals_ytd_variance, 0, 6},
      {"spread12 totals second", &kTwelve.totals_second, 0, 6},
      {"spread3 plan", &three.plan, 2, 4},
      {"spread3 encumbrance", &three.encumbrance, 1, 4},
      {"spread3 actual", &three.actual, 1, 4},
      {"spread3 variance", &three.variance, 0, 4},
      {"spread3 totals plan", &three.totals_plan, 1, 4},
      {"spread3 totals encumbrance", &three.totals_encumbrance, 0, 4},
      {"spread3 totals actual", &three.totals_actual, 0, 4},
      {"spread3 totals variance", &three.totals_variance, 0, 4},
  };
}

// Amounts of every printed length: whole counts of cents of 0 to 14 digits (up to the
// 14-digit limit of a tally held in cents), either sign, their last two digits often at a
// rounding edge; and now and then a tally held as a Number (a fraction of a cent, or beyond
// the limit).
class Amounts {
 public:
  explicit Amounts(uint32_t seed) : rng_(seed) {}

  // At most `most_digits` digits of cents.
  Tally next(int most_digits = 14) {
    if (pick(20) == 0) return wide();
    const int digits = static_cast<int>(pick(static_cast<uint64_t>(most_digits) + 1));
    int64_t cents = 0;
    if (digits > 0) {
      const int64_t low = digits == 1 ? 0 : power(digits - 1);
      cents = low + static_cast<int64_t>(pick(static_cast<uint64_t>(power(digits) - low)));
      if (digits >= 2 && pick(2) == 0) {
        constexpr std::array<int64_t, 6> kCentEdges = {0, 49, 50, 51, 99, 95};
        cents = cents - cents % 100 + kCentEdges[pick(kCentEdges.size())];
      }
    }
    return Tally::of_cents(pick(2) == 0 ? -cents : cents);
  }

  std::string text() {
    const size_t length = pick(10);
    std::string s;
    for (size_t i = 0; i < length; ++i) s.push_back(static_cast<char>('!' + pick(94)));
    return s;
  }

  uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }

 private:
  static int64_t power(int digits) {
    int64_t p = 1;
    for (int i = 0; i < digits; ++i) p *= 10;
    return p;
  }
  Tally wide() {
    switch (pick(3)) {
      case 0:
        return Tally(Number::scaled(static_cast<int64_t>(pick(100000)) + 1, -3));
      case 1:
        return Tally(Number::scaled(-static_cast<int64_t>(pick(99999)) - 1, 13));
      default:
        return Tally(Number::scaled(12345678901234, 1));
    }
  }
  std::mt19937 rng_;
};

// Every printed byte, line and column of the spreadsheets' rows as the edit mask lays them, for
// amounts of every length; rows whose amounts all fit their columns are laid straight into the
// printer's room.
TEST(MaskedRowTest, SpreadsheetRowsPrintAsTheirMasksDo) {
  ThreeWays ways;
  Amounts amounts(20261214);
  for (const ReportRow& r : report_rows()) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.row->compiled());
    for (int trial = 0; trial < 3000; ++trial) {
      const std::string first = amounts.text();
      const std::string second = amounts.text();
      const std::array<std::string_view, 2> texts{first, second};
      // One row in four has amounts short enough for every column of both reports (six digits
      // and a sign): it must be laid straight.
      const bool short_row = trial % 4 == 0;
      std::vector<Tally> row;
      for (size_t k = 0; k < r.amounts; ++k)
        row.push_back(short_row ? amounts.next(8) : amounts.next());
      if (short_row) {
        for (Tally& t : row) {
          if (!t.held_in_cents() || t.cents() >= 99'999'950 || t.cents() <= -99'999'950) {
            t = Tally::of_cents(static_cast<int64_t>(amounts.pick(99'999'949)));
          }
        }
      }
      std::vector<const Tally*> pointers;
      for (const Tally& t : row) pointers.push_back(&t);
      const std::string before(amounts.pick(3) == 0 ? amounts.pick(20) : 0, 'x');
      Printed p;
      if (r.strings == 2) {
        p = ways.print(*r.row, before, {texts[0], texts[1]}, pointers);
      } else if (r.strings == 1) {
        p = ways.print(*r.row, before, {texts[0]}, pointers);
      } else {
        p = ways.print(*r.row, before, {}, pointers);
      }
      if (short_row) {
        EXPECT_TRUE(p.laid_straight) << "trial " << trial;
      }
      if (testing::Test::HasFailure()) return;  // one mismatch tells enough
    }
  }
}

// Masks of every kind of field and of odd shapes: what the compiled form does not take goes
// through the general layout, the same bytes or the same error either way.
struct ShapeCase {
  const char* mask;
  size_t strings;
  size_t amounts;
  bool compiled;
};

TEST(MaskedRowTest, EveryShapeOfMaskPrintsAsTheMaskDoes) {
  const std::vector<ShapeCase> cases = {
      {"Plan ####.## /../!x", 2, 1, true},
      {"##.# \\#/..../ #", 1, 2, true},
      {"<##>", 0, 3, true},              // restarts at the mask's start
      {"## /./ ", 3, 1, true},           // strings restart too, and the amount follows
      {"#", 0, 2, true},                 // one position: no room for a sign
      {"&: ###", 1, 1, false},           // a whole string moves what follows it
      {"x .## y", 0, 1, false},          // fractions alone
      {"###.### z", 0, 2, false},        // more decimals than cents
      {"/../ no numbers", 1, 1, false},  // an amount without a field: "NN"
      {"### no strings", 1, 1, false},   // a string without a field: "NS"
      {"/ ## unclosed", 0, 1, true},
      {"x#####y", 0, 2, true},  // no space before the field to spare
      {"a  ###### b ###.# c", 0, 2, true},
      {"## ", 0, 17, true},  // more items than a report row has
  };
  ThreeWays ways;
  Amounts amounts(7);
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.mask);
    const MaskedRow row(c.mask, c.strings, c.amounts);
    EXPECT_EQ(row.compiled(), c.compiled);
    for (int trial = 0; trial < 500; ++trial) {
      std::vector<std::string> texts;
      for (size_t i = 0; i < 3; ++i) texts.push_back(amounts.text());
      std::vector<Tally> row_amounts;
      for (size_t k = 0; k < c.amounts; ++k) row_amounts.push_back(amounts.next(7));
      std::vector<const Tally*> pointers;
      for (const Tally& t : row_amounts) pointers.push_back(&t);
      switch (c.strings) {
        case 0:
          ways.print(row, "", {}, pointers);
          break;
        case 1:
          ways.print(row, "", {texts[0]}, pointers);
          break;
        case 2:
          ways.print(row, "", {texts[0], texts[1]}, pointers);
          break;
        default:
          ways.print(row, "", {texts[0], texts[1], texts[2]}, pointers);
          break;
      }
      // A row of another shape than the compiled one takes the general layout.
      ways.print(row, "", {}, {pointers.begin(), pointers.begin() + (c.amounts > 0 ? 1 : 0)});
      if (testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace tv
