#ifndef TALLYVANE_FRAMEWORK_REPORT_TEXTS_H_
#define TALLYVANE_FRAMEWORK_REPORT_TEXTS_H_

#include <string_view>

namespace tv {

// The system's texts that the three reports share: on their menus, their questions, their pages
// and their ends.

// The function menus.
inline constexpr std::string_view kMenuPrompt = "Enter your menu selection ";
inline constexpr std::string_view kExitToEndOfJob = "E=Exit to end of job.";

// The one-letter answers of the reports' questions.
inline constexpr std::string_view kYesOrNo = "YN";        // "Y" yes, "N" no
inline constexpr std::string_view kAllOrPlanOnly = "AP";  // all balances, or plan only

// The pages.
inline constexpr std::string_view kEndOfReport = "End of Report";
// The head of the description column on every report's pages.
inline constexpr std::string_view kDescriptionColumnHead = "------Description------";
// The pause after the program's description and between screens of a listing.
inline constexpr std::string_view kPressReturn = "Press return to continue ";

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_REPORT_TEXTS_H_
