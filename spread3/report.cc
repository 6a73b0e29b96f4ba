#include "spread3/report.h"

namespace tv::spread3 {

namespace {

constexpr std::string_view kBuildBanner = "******************Process in Progress******************";
constexpr std::string_view kProgressSuffix = " into memory.";

}  // namespace

const ledger::SequenceScreen& three_month_screen() {
  static const ledger::SequenceScreen kScreen = [] {
    ledger::SequenceScreen s;
    s.build_banner_row = 10;
    s.build_banner_col = 6;
    s.build_banner = kBuildBanner;
    s.read_row = 12;
    s.read_col = 10;
    s.sorting_row = 14;
    s.sorting_col = 10;
    s.stand_by_col = 13;
    s.clear_after_sort = false;
    s.progress_row = 23;
    s.progress_col = 8;
    s.progress_suffix = kProgressSuffix;
    return s;
  }();
  return kScreen;
}

ledger::AmountsRead window_amounts_read(int window_start, bool all_balances) {
  const auto months = static_cast<uint16_t>(((1u << kWindowMonths) - 1) << (window_start - 1));
  const uint16_t balances = all_balances ? months : 0;
  return ledger::AmountsRead{.plan = months, .encumbrance = balances, .actual = balances};
}

WindowAmounts window_amounts(const ledger::AccountRecord& account, int window_start,
                             bool all_balances) {
  WindowAmounts a;
  for (int k = 0; k < kWindowMonths; ++k) {
    const int period = window_start - 1 + k;
    a.plan[k] = Tally(account.plan[period]);
    a.plan[kSumColumn] += a.plan[k];
    if (!all_balances) continue;
    a.encumbrance[k] = Tally(account.encumbrance[period]);
    a.actual[k] = Tally(account.actual[period]);
    a.variance[k] = a.encumbrance[k] + a.actual[k] - a.plan[k];
    a.encumbrance[kSumColumn] += a.encumbrance[k];
    a.actual[kSumColumn] += a.actual[k];
    a.variance[kSumColumn] += a.variance[k];
  }
  return a;
}

namespace {

void add_months(WindowRow& sum, const WindowRow& row) {
  for (int k = 0; k < kWindowMonths; ++k) sum[k] += row[k];
}

void make_sum(WindowRow& row) {
  row[kSumColumn] = window_sum(row);
}

}  // namespace

void add_months(WindowAmounts& sum, const WindowAmounts& amounts) {
  add_months(sum.plan, amounts.plan);
  add_months(sum.encumbrance, amounts.encumbrance);
  add_months(sum.actual, amounts.actual);
  add_months(sum.variance, amounts.variance);
}

void make_sums(WindowAmounts& totals) {
  for (WindowRow* row : {&totals.plan, &totals.encumbrance, &totals.actual, &totals.variance}) {
    make_sum(*row);
  }
}

}  // namespace tv::spread3
