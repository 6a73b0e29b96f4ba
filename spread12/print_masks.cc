#include "spread12/print_masks.h"

#include <initializer_list>
#include <string>

namespace tv::spread12 {

namespace {

// The twelve period fields and the row total, the same in all five account lines.
constexpr std::string_view kTailFirst = " ####### ####### ####### ####### ####### ####### #######";
constexpr std::string_view kTailSecond = " ####### ####### ####### ####### ########";
constexpr std::string_view kPlanLead = " Co# ";
constexpr std::string_view kTwoWide = "//";
constexpr std::string_view kDrCr = " DrCr:";
constexpr std::string_view kPlanLabel = "   Plan ";
constexpr std::string_view kSevenDigits = "#######";
constexpr std::string_view kCenterLead = " Center ";
constexpr std::string_view kSevenWide = "/...../";
constexpr std::string_view kEncumbLabel = " Encumb ";
constexpr std::string_view kAccountLead = " Account ";
constexpr std::string_view kSixWide = "/..../";
constexpr std::string_view kActualLabel = " Actual ";
constexpr std::string_view kVarianLead = "                Varian ";
constexpr std::string_view kYtdVarLead = "               YTD Var ";

// The totals blocks: odd periods and the row total on a row's first line, even periods on its
// second, so that every period's total ends in the column of that period in the account lines.
constexpr std::string_view kTotalsPlanLead = " Totals Plan  ";
constexpr std::string_view kTotalsFirstPair = "#########       #########";
constexpr std::string_view kOddTailFirst = "       #########       #########       #########";
constexpr std::string_view kOddTailSecond = "       #########       ##########";
constexpr std::string_view kTotalsEncumb = "               Encumb";
constexpr std::string_view kTotalsActual = "               Actual";
constexpr std::string_view kTotalsVarian = "               Varian";
constexpr std::string_view kTotalsYtdVar = "              YTD Var";
constexpr std::string_view kSecondLineA = "                             #########       ";
constexpr std::string_view kSecondLineB = "#########       #########       #########       ";
constexpr std::string_view kSecondLineC = "#########       #########";

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

std::string account_line(std::string_view lead) {
  return joined({lead, kSevenDigits, kTailFirst, kTailSecond});
}

std::string totals_first_line(std::string_view lead) {
  return joined({lead, kTotalsFirstPair, kOddTailFirst, kOddTailSecond});
}

}  // namespace

PrintMasks::PrintMasks()
    : plan(joined({kPlanLead, kTwoWide, kDrCr, kTwoWide, kPlanLabel, kSevenDigits, kTailFirst,
                   kTailSecond})),
      encumbrance(
          joined({kCenterLead, kSevenWide, kEncumbLabel, kSevenDigits, kTailFirst, kTailSecond})),
      actual(joined({kAccountLead, kSixWide, kActualLabel, kSevenDigits, kTailFirst, kTailSecond})),
      variance(account_line(kVarianLead)),
      ytd_variance(account_line(kYtdVarLead)),
      totals_plan(totals_first_line(joined({kSevenWide, kTotalsPlanLead}))),
      totals_encumbrance(totals_first_line(kTotalsEncumb)),
      totals_actual(totals_first_line(kTotalsActual)),
      totals_variance(totals_first_line(kTotalsVarian)),
      totals_ytd_variance(totals_first_line(kTotalsYtdVar)),
      totals_second(joined({kSecondLineA, kSecondLineB, kSecondLineC})) {}

}  // namespace tv::spread12
