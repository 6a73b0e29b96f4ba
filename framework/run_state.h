#ifndef TALLYVANE_FRAMEWORK_RUN_STATE_H_
#define TALLYVANE_FRAMEWORK_RUN_STATE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "framework/answers.h"
#include "framework/export_rows.h"
#include "framework/output.h"
#include "framework/program_profile.h"
#include "host/console.h"
#include "host/screen.h"
#include "host/settings.h"
#include "records/record_file.h"

namespace tv {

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

// The services one run uses: the program's profile and the host pieces behind it (output,
// console and screen, record files, host settings, the export's rows). Made once by
// run_program_on().
struct Session {
  Session(const ProgramProfile& profile, Output& output, Console& console_device,
          RecordFiles& record_files, const HostSettings& host_settings,
          TableSink* table_sink = nullptr)
      : program(profile),
        out(output),
        console(console_device),
        screen(console_device.screen()),
        files(record_files),
        settings(host_settings),
        export_rows(table_sink) {}

  const ProgramProfile& program;
  Output& out;
  Console& console;
  const VirtualScreen& screen;  // to look at; writes go through the console
  RecordFiles& files;
  const HostSettings& settings;
  // The rows of the report for the export (--export), beside the lines it prints.
  ExportRows export_rows;
  // What the printed document and its export are called when the report names them (the
  // transaction listings it printed); empty: the books' report title.
  std::string document_title;
};

// The values the start-up and set-up produce for the reports, each converted once where it is
// read or asked.
struct StartupValues {
  // Parameter record.
  std::string highest_drive;       // as read, or as answered at set-up ("A" to "H")
  bool password_gate_off = false;  // the record's "YES": no password gate
  bool open_messages_off = false;  // the record's "Y": no "Opened file" lines

  // Set-up.
  std::string system_id;
  Number system_year;
  std::string year_text;
  ControlRecord control;
  bool control_open = false;
  std::string control_file_name;  // the Control file as opened, with its drive when on one

  // Input field look.
  std::string fill_line;
  std::string blank_line;
  std::string bell;
  int field_attribute = kAttrNormal;

  // Session date.
  Number run_month;
  Number run_day;
  std::string run_date;
};

// One run: its services, the values start-up produced, and the step being executed. One
// instance per run, passed to every step; code that only writes lines takes the Output alone.
class StepMarker;

struct Run : Session, StartupValues {
  Run(const ProgramProfile& profile, Output& output, Console& console_device,
      RecordFiles& record_files, const HostSettings& host_settings, TableSink* table_sink = nullptr)
      : Session(profile, output, console_device, record_files, host_settings, table_sink),
        answers(host_settings.answers) {}

  // The named answers of a run that no operator attends, and the question being asked.
  AnswerSheet answers;
  // What ended the job when it ended abnormally, as the screen said it (a file not found, the
  // abnormal end line): where no one watches the screen, it is said on standard error too.
  std::string ending_note;
  // The ending note says where a data file was looked for and not found: worth saying on
  // standard error in terminal mode too, once the terminal is given back.
  bool ending_says_where = false;

  // The step of the main line being executed: what the error trap reports as the line number.
  // Only the step markers set it (see error_trap.h for the numbering).
  int step() const { return step_; }

 private:
  friend class StepMarker;
  int step_ = 0;
};

// Puts a one-letter answer (a drive letter) into a text field of the run. Written as one
// character, not assigned from a string literal: g++ 12 at -O3 takes the literal's copy into a
// string that already holds text for an overlapping copy (a false -Wrestrict).
inline void set_letter(std::string& field, char letter) {
  field.assign(1, letter);
}

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_RUN_STATE_H_
