#ifndef TALLYVANE_FRAMEWORK_RUN_STATE_H_
#define TALLYVANE_FRAMEWORK_RUN_STATE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host/console.h"
#include "framework/host/screen.h"
#include "framework/host/settings.h"
#include "framework/number.h"
#include "framework/output.h"
#include "framework/record_file.h"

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
};

// Control file record 1 as the programs use it.
struct ControlRecord {
  Number line_style;
  std::string report_title;
  std::string system_id;
  Number company_count;
  std::string accounting_option;
  Number first_month;
  std::array<std::string, 4> condensed_texts{};  // fields 7 to 10 as read
  std::array<std::string, 4> normal_texts{};     // fields 11 to 14 as read
  std::array<int, 4> condensed_codes{};          // the texts converted once (spread12)
  std::array<int, 4> normal_codes{};
};

// Program-wide state of one run: the host pieces every step needs, the run values that the
// start-up and set-up leave for the reports, and the drive-searching opener's inputs and
// answers. One instance per run, passed to every step.
struct Run {
  Run(const ProgramProfile& profile, Output& output, Console& console_device,
      RecordFiles& record_files, const HostSettings& host_settings)
      : program(profile),
        out(output),
        console(console_device),
        screen(console_device.screen()),
        files(record_files),
        settings(host_settings) {}

  const ProgramProfile& program;
  Output& out;
  Console& console;
  VirtualScreen& screen;
  RecordFiles& files;
  const HostSettings& settings;

  // The step of the main line being executed: what the error trap reports as the line number.
  // Each step sets it on entry (see error_trap.h for the numbering).
  int step = 0;

  // Parameter record and set-up.
  std::string highest_drive;
  std::string password_gate_off;
  std::string open_messages_off;
  std::string system_id;
  Number system_year;
  std::string year_text;
  ControlRecord control;
  bool control_open = false;

  // Input field look.
  std::string fill_line;
  std::string blank_line;
  std::string bell;
  int field_attribute = kAttrNormal;

  // Session date.
  Number run_month;
  Number run_day;
  std::string run_date;

  // The drive-searching opener's inputs and answers.
  int file_number = 1;
  int record_length = 0;
  std::string file_name;
  std::string open_found;  // "Y" or "N"
  // The printer choice the opener reads: "Y" while a report's output goes to the printer.
  std::string hard_copy;
};

// Puts a one-letter answer ("Y", "N", a drive letter) into a field of the run. Written as one
// character, not assigned from a string literal: g++ 12 at -O3 takes the literal's copy into a
// string that already holds text for an overlapping copy (a false -Wrestrict).
inline void set_letter(std::string& field, char letter) {
  field.assign(1, letter);
}

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_RUN_STATE_H_
