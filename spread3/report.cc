/*
 * Supplies the screen positions spread3 gives the shared build and sort of the account sequence.
 * It also builds the bit masks that tell the sorted pass which amounts to convert for the chosen
 * window.
 */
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
  // Three low bits are shifted to the window's first month. For example, window_start 4 gives 7 <<
  // 3, which sets bits 3 to 5.
  const auto months = static_cast<uint16_t>(((1u << kWindowMonths) - 1) << (window_start - 1));
  // With plan only, no encumbrance or actual month is converted.
  const uint16_t balances = all_balances ? months : 0;
  return ledger::AmountsRead{.plan = months, .encumbrance = balances, .actual = balances};
}

}  // namespace tv::spread3
