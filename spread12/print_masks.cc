#include "spread12/print_masks.h"

#include <cstddef>
#include <string_view>

namespace tv::spread12 {

namespace {

// The periods of an account line, and of each line of a totals row.
constexpr size_t kPeriods = 12;
constexpr size_t kPeriodsALine = kPeriods / 2;

// The report's edit masks as the system gives them, each whole. The account lines carry the
// twelve period fields and the row total in the same columns; in the totals blocks a row's first
// line holds the odd periods and the row total and its second line the even periods, so that
// every period's total ends in the column of that period in the account lines.
constexpr std::string_view kPlanMask =
    " Co# // DrCr://   Plan ####### ####### ####### ####### ####### ####### ####### ####### "
    "####### ####### ####### ####### ########";
constexpr std::string_view kEncumbranceMask =
    " Center /...../ Encumb ####### ####### ####### ####### ####### ####### ####### ####### "
    "####### ####### ####### ####### ########";
constexpr std::string_view kActualMask =
    " Account /..../ Actual ####### ####### ####### ####### ####### ####### ####### ####### "
    "####### ####### ####### ####### ########";
constexpr std::string_view kVarianceMask =
    "                Varian ####### ####### ####### ####### ####### ####### ####### ####### "
    "####### ####### ####### ####### ########";
constexpr std::string_view kYtdVarianceMask =
    "               YTD Var ####### ####### ####### ####### ####### ####### ####### ####### "
    "####### ####### ####### ####### ########";
constexpr std::string_view kTotalsPlanMask =
    "/...../ Totals Plan  #########       #########       #########       #########       "
    "#########       #########       ##########";
constexpr std::string_view kTotalsEncumbranceMask =
    "               Encumb#########       #########       #########       #########       "
    "#########       #########       ##########";
constexpr std::string_view kTotalsActualMask =
    "               Actual#########       #########       #########       #########       "
    "#########       #########       ##########";
constexpr std::string_view kTotalsVarianceMask =
    "               Varian#########       #########       #########       #########       "
    "#########       #########       ##########";
constexpr std::string_view kTotalsYtdVarianceMask =
    "              YTD Var#########       #########       #########       #########       "
    "#########       #########       ##########";
constexpr std::string_view kTotalsSecondMask =
    "                             #########       #########       #########       #########       "
    "#########       #########";

}  // namespace

PrintMasks::PrintMasks()
    : plan(kPlanMask, 2, kPeriods + 1),
      encumbrance(kEncumbranceMask, 1, kPeriods + 1),
      actual(kActualMask, 1, kPeriods + 1),
      variance(kVarianceMask, 0, kPeriods + 1),
      ytd_variance(kYtdVarianceMask, 0, kPeriods),
      totals_plan(kTotalsPlanMask, 1, kPeriodsALine + 1),
      totals_encumbrance(kTotalsEncumbranceMask, 0, kPeriodsALine + 1),
      totals_actual(kTotalsActualMask, 0, kPeriodsALine + 1),
      totals_variance(kTotalsVarianceMask, 0, kPeriodsALine + 1),
      totals_ytd_variance(kTotalsYtdVarianceMask, 0, kPeriodsALine),
      totals_second(kTotalsSecondMask, 0, kPeriodsALine) {}

}  // namespace tv::spread12
