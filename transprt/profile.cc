#include "transprt/profile.h"

#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/startup.h"

namespace tv::transprt {

// Only the first six Control fields matter to the listing. Its abnormal end is the same line as its
// normal end of job.
const ProgramProfile& profile() {
  static const ProgramProfile kProfile{
      .name = "transprt",
      .abnormal_end_line = kEndOfJobLine,
      .trap_leading_empty_line = true,
      .trap_advice_1 = "Check the condition of your data files. Have any been improperly ",
      .trap_advice_2 = "termininated due to power failures or improper shut-downs etc.?",
      .highest_drive_prompt = kHighestDrivePrompt,
      .description =
          {
              "This program prints any selected Transaction file. This print ",
              "function maintains summary totals at all levels, center, ",
              "company and grand.",
              "",
              "--------------------------------------------------------------",
              "",
          },
      .pause_after_description = true,
      .control_fields = 6,
      .answer_names = {answer::kDrive, answer::kPassword, answer::kSystem, answer::kYear,
                       answer::kDate, answer::kListing, answer::kOutput, answer::kEntryDates},
  };
  return kProfile;
}

}  // namespace tv::transprt
