#include "spread12/print_masks.h"

#include <string_view>

namespace tv::spread12 {

namespace {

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
    : plan(kPlanMask),
      encumbrance(kEncumbranceMask),
      actual(kActualMask),
      variance(kVarianceMask),
      ytd_variance(kYtdVarianceMask),
      totals_plan(kTotalsPlanMask),
      totals_encumbrance(kTotalsEncumbranceMask),
      totals_actual(kTotalsActualMask),
      totals_variance(kTotalsVarianceMask),
      totals_ytd_variance(kTotalsYtdVarianceMask),
      totals_second(kTotalsSecondMask) {}

}  // namespace tv::spread12
