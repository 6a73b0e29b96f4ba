#ifndef TALLYVANE_FRAMEWORK_PROGRAM_PROFILE_H_
#define TALLYVANE_FRAMEWORK_PROGRAM_PROFILE_H_

#include <string_view>
#include <vector>

namespace tv {

// What differs between the three programs in the shared framework: texts, pauses, the Control
// fields read, the trap report's form. Each program defines one as a constant.
struct ProgramProfile {
  std::string_view name;                // "spread12", "spread3", "transprt"
  std::string_view abnormal_end_line;   // "Abnormal End of Job." ...
  bool trap_leading_empty_line = true;  // spread3 prints none
  std::string_view trap_advice_1;
  std::string_view trap_advice_2;
  std::string_view highest_drive_prompt;
  std::vector<std::string_view> description;  // the program's own description lines
  // After the description: the "Press return to continue " pause with its clear and empty
  // line (spread12, transprt), or straight on to the set-up prompts (spread3).
  bool pause_after_description = true;
  int control_fields = 14;  // fields of Control record 1 read: 14, or 6 (transprt)
  // The named answers the program asks, in the order it asks them (answers.h).
  std::vector<std::string_view> answer_names;
};

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_PROGRAM_PROFILE_H_
