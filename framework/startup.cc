/*
 * Runs the start-up that every program goes through before its reports. In order, it reads the
 * parameter record, shows the title box, passes the password gate or pauses, shows the program's
 * description, asks the set-up questions, opens the books' Control file and reads its record 1,
 * sets the input field look, and asks the session date. Each step sets a StepMarker number, so the
 * error trap reports where a failure happened. A non-empty JobEnd from any step stops the sequence
 * and is returned. The order is required: the parameter record decides which set-up questions are
 * asked, the year text and system ID name the Control file, and the Control record's line style
 * picks the field look.
 */
#include "framework/startup.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "base/error.h"
#include "base/text.h"
#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/named_question.h"
#include "framework/opener.h"
#include "framework/password.h"
#include "framework/report_texts.h"
#include "records/books_format.h"

namespace tv {
namespace {

using ledger::kControlFileNumber;

// Steps of the start-up for the trap's line number.
constexpr int kStepClearScreen = 100;
constexpr int kStepOpenParameters = 110;
constexpr int kStepCloseParameters = 112;
constexpr int kStepTitleBox = 120;
constexpr int kStepGateOrPause = 130;
constexpr int kStepDescription = 140;
constexpr int kStepDescriptionPause = 141;
constexpr int kStepHighestDrive = 200;
constexpr int kStepSystemId = 210;
constexpr int kStepSystemYear = 220;
constexpr int kStepOpenControl = 230;
constexpr int kStepPrinterCodes = 241;
constexpr int kStepFieldLook = 250;
constexpr int kStepSessionDateScreen = 300;
constexpr int kStepSessionMonth = 310;
constexpr int kStepSessionDay = 311;
constexpr int kStepSessionYear = 312;

// The pause used when the password gate is off; the pause after the description uses the shared
// kPressReturn instead.
constexpr std::string_view kPressReturnQuoted = "Press `return' to continue ";

// The title box: 63 columns, the product's lines starting at column 15 between the borders.
constexpr size_t kBoxWidth = 63;
// Each text row is border, indent, text and border: 6 + 8 + 43 + 6 = 63 columns, the same width as
// a full row of stars.
constexpr std::string_view kBoxBorder = "******";
constexpr size_t kBoxTextIndent = 8;  // columns 7 to 14
constexpr size_t kBoxTextWidth = 43;  // columns 15 to 57
// A line longer than 43 characters is cut and a shorter one is padded with spaces, so every row
// keeps the box's width.
constexpr std::array<std::string_view, 12> kTitleLines = {
    "            TALLYVANE G/L",
    "",
    "    The Departmental Accounting System",
    "",
    "",  // the two lines that always stay empty
    "",
    "       General Ledger Reporting",
    "",
    "   Twelve and three month spreadsheets",
    "     and the transaction file listing",
    "",
    "           Release 1.21",
};

constexpr std::string_view kDescriptionHeading = "                        Tallyvane G/L";
constexpr std::string_view kDescriptionSubheading =
    "--------------The Departmental Accounting System-------------";
constexpr int kDescriptionColumn = 2;

constexpr std::string_view kIllegalChars = "Illegal chars used, try again ";
constexpr std::string_view kYearPrompt = "Enter the system year, 2 digit YY ";
constexpr std::string_view kTwoDigitYear = "Must be 2 digit, use leading zero. ";
constexpr std::string_view kSystemIdPrompt = "Enter 2 char. system ID code ";
// Characters that would make a file name of the books unusable.
constexpr std::string_view kIllegalIdChars = "<>.;:=?*[]";

// The fill characters of the input fields, by line style 1 to 5.
constexpr std::string_view kLineStyleChars = ".-_*=";
constexpr size_t kFieldLineLength = 77;
constexpr std::string_view kBell = "\a";

constexpr std::string_view kSessionDateTitle = "A session date is required now: ";
constexpr std::string_view kMonthLabel = "Month ";
constexpr std::string_view kDayLabel = "Day   ";
constexpr std::string_view kYearLabel = "Year  ";
constexpr int kDateTitleRow = 10;
constexpr int kDateTitleCol = 13;
constexpr int kMonthRow = 12;
constexpr int kDayRow = 13;
constexpr int kYearRow = 14;
constexpr int kDateFieldCol = 25;
constexpr int kDateFieldWidth = 2;

// Listed from January; fiscal_month_names rotates them to start at the books' first month.
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Only spaces are trimmed; text made only of spaces gives an empty string. For example, "  07 "
// gives "07".
std::string trim_spaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Casting to unsigned char keeps std::isdigit defined for characters above 127.
bool is_two_digits(std::string_view text) {
  return text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) != 0 &&
         std::isdigit(static_cast<unsigned char>(text[1])) != 0;
}

// Repeats until the answer is one letter from A to H in either case. The answer is stored as
// typed, so "c" is kept as "c".
void ask_highest_drive(Run& run) {
  const StepMarker step(run, kStepHighestDrive);
  NamedQuestion question(run.console, run.answers.answer_for(answer::kDrive, AnswerPart::kWhole),
                         std::string(run.program.highest_drive_prompt));
  for (;;) {
    const std::string answer = ask_text(run, run.program.highest_drive_prompt, &question);
    const std::string upper = upper_case(answer);
    if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'H') {
      run.highest_drive = answer;
      return;
    }
    run.out.line(kErrorTryAgain);
  }
}

// Needs exactly two characters, none of them from kIllegalIdChars. A wrong length and a bad
// character get different messages, and the ID is stored as typed.
void ask_system_id(Run& run) {
  const StepMarker step(run, kStepSystemId);
  NamedQuestion question(run.console, run.answers.answer_for(answer::kSystem, AnswerPart::kWhole),
                         std::string(kSystemIdPrompt));
  for (;;) {
    std::string answer = ask_text(run, kSystemIdPrompt, &question);
    if (answer.size() != 2) {
      run.out.line(kErrorTryAgain);
    } else if (answer.find_first_of(kIllegalIdChars) != std::string::npos) {
      run.out.line(kIllegalChars);
    } else {
      run.system_id = std::move(answer);
      return;
    }
  }
}

// Two checks must both pass. The number must be from 1 to 99, then the trimmed text must be two
// digits. "7" passes the range but fails the digits check; "07" is stored as year 7 with text
// "07"; "00" fails the range.
void ask_system_year(Run& run) {
  const StepMarker step(run, kStepSystemYear);
  NamedQuestion question(run.console, run.answers.answer_for(answer::kYear, AnswerPart::kWhole),
                         std::string(kYearPrompt));
  for (;;) {
    run.out.end_line();
    const std::string answer = ask_text(run, kYearPrompt, &question);
    const Number year = Number::parse(answer);
    if (year < Number::from_int(1) || year >= Number::from_int(100)) {
      run.out.line(kErrorTryAgain);
      continue;
    }
    std::string digits = trim_spaces(answer);
    if (!is_two_digits(digits)) {
      run.out.line(kTwoDigitYear);
      continue;
    }
    run.system_year = year;
    run.year_text = std::move(digits);
    return;
  }
}

// Binds record 1's used fields to the ControlRecord members and skips the rest. A profile with
// fewer than 14 control fields reads only the short count, which leaves the printer code arrays at
// zero.
void read_control_record(Run& run) {
  StepMarker step(run, kStepReadControl);
  ControlRecord& c = run.control;
  std::array<Field, ledger::kControlFields.size()> fields =
      ledger::skipped_fields(ledger::kControlFields);
  fields[ledger::kCtlLineStyle] = Field::num(c.line_style);
  fields[ledger::kCtlReportTitle] = Field::str(c.report_title);
  fields[ledger::kCtlSystemId] = Field::str(c.system_id);
  fields[ledger::kCtlCompanyCount] = Field::num(c.company_count);
  fields[ledger::kCtlAccountingOption] = Field::str(c.accounting_option);
  fields[ledger::kCtlFirstMonth] = Field::num(c.first_month);
  for (size_t i = 0; i < c.condensed_texts.size(); ++i) {
    fields[ledger::kCtlCondensedFirst + i] = Field::str(c.condensed_texts[i]);
    fields[ledger::kCtlNormalFirst + i] = Field::str(c.normal_texts[i]);
  }
  const bool all_fields = run.program.control_fields >= 14;
  run.files.read(kControlFileNumber, 1, fields.data(),
                 all_fields ? fields.size() : ledger::kControlFieldsShort);
  if (all_fields) {
    // The step moves on before the conversion, so a failure while converting is reported as the
    // printer code step.
    step.next(kStepPrinterCodes);
    for (size_t i = 0; i < c.condensed_texts.size(); ++i) {
      c.condensed_codes[i] = printer_code(c.condensed_texts[i]);
      c.normal_codes[i] = printer_code(c.normal_texts[i]);
    }
  }
  // The books' own ID names every data file from here on.
  run.system_id = c.system_id;
}

void set_field_look(Run& run) {
  const StepMarker step(run, kStepFieldLook);
  // A style the books should not hold draws with the first style's dots.
  size_t index = 0;
  if (line_style_in_range(run.control.line_style)) {
    // Styles 1 to 5 map to indexes 0 to 4. For example, style 3 fills the field line with '_'.
    index = static_cast<size_t>(run.control.line_style.round_to(0).to_whole() - 1);
  }
  run.fill_line = std::string(kFieldLineLength, kLineStyleChars[index]);
  run.blank_line = std::string(kFieldLineLength, ' ');
  run.bell = std::string(kBell);
  run.field_attribute = kAttrNormal;
}

constexpr int kLowestPrinterCode = 0;
constexpr int kHighestPrinterCode = 255;

// A printer control code's number as the start-up reads it: the text's number, rounded.
Number printer_code_number(std::string_view text) {
  return Number::parse(text).round_to(0);
}

}  // namespace

// The rounded number is clamped to 0 to 255: "300" gives 255, "-4" gives 0 and "27.6" gives 28.
int printer_code(std::string_view text) {
  const Number code = printer_code_number(text);
  if (code < Number::from_int(kLowestPrinterCode)) return kLowestPrinterCode;
  if (code > Number::from_int(kHighestPrinterCode)) return kHighestPrinterCode;
  return static_cast<int>(code.to_whole());
}

// Checks the rounded style, so 4.6 counts as style 5 and 5.6 is out of range.
bool line_style_in_range(const Number& line_style) {
  const Number style = line_style.round_to(0);
  return style >= Number::from_int(1) &&
         style <= Number::from_int(static_cast<int64_t>(kLineStyleChars.size()));
}

// The same bounds as printer_code but without clamping, so a caller can tell whether a text would
// be clamped.
bool printer_code_in_range(std::string_view text) {
  const Number code = printer_code_number(text);
  return code >= Number::from_int(kLowestPrinterCode) &&
         code <= Number::from_int(kHighestPrinterCode);
}

// If the parameter file is on no drive, the job ends abnormally. Otherwise record 1's three fields
// are read and the file is closed again. An empty highest drive here makes ask_setup ask for one.
JobEnd read_parameter_record(Run& run) {
  StepMarker step(run, kStepClearScreen);
  clear_screen(run.console);
  step.next(kStepOpenParameters);
  if (!open_on_drives(run, ledger::kParameterFileNumber, ledger::kParameterRecordLength,
                      ledger::kParameterFileName)) {
    return abnormal_end(run);
  }
  step.next(kStepReadParameters);
  std::array<Field, ledger::kParameterFields.size()> fields =
      ledger::skipped_fields(ledger::kParameterFields);
  std::string gate_off;
  std::string messages_off;
  fields[ledger::kParamHighestDrive] = Field::str(run.highest_drive);
  fields[ledger::kParamPasswordGateOff] = Field::str(gate_off);
  fields[ledger::kParamOpenMessagesOff] = Field::str(messages_off);
  run.files.read(ledger::kParameterFileNumber, 1, fields.data(), fields.size());
  // Each flag is set only when its field matches the mark exactly; any other text leaves the gate
  // on and the open messages shown.
  run.password_gate_off = gate_off == ledger::kGateOffMark;
  run.open_messages_off = messages_off == ledger::kOpenMessagesOffMark;
  step.next(kStepCloseParameters);
  run.files.close(ledger::kParameterFileNumber);
  return {};
}

// Prints 5 full rows of stars, the 12 framed text rows, 2 more full rows and an empty line.
void show_title_box(Run& run) {
  const StepMarker step(run, kStepTitleBox);
  const std::string full_row(kBoxWidth, '*');
  for (int i = 0; i < 5; ++i) run.out.line(full_row);
  for (std::string_view text : kTitleLines) {
    std::string row(kBoxBorder);
    row.append(kBoxTextIndent, ' ');
    row.append(text.substr(0, kBoxTextWidth));
    row.append(kBoxTextWidth - std::min(text.size(), kBoxTextWidth), ' ');
    row.append(kBoxBorder);
    run.out.line(row);
  }
  for (int i = 0; i < 2; ++i) run.out.line(full_row);
  run.out.end_line();
}

// With the gate off the operator only presses return; otherwise the password gate's JobEnd is
// returned unchanged.
JobEnd pass_gate_or_pause(Run& run) {
  const StepMarker step(run, kStepGateOrPause);
  if (run.password_gate_off) {
    ask_line(run, kPressReturnQuoted);
    return {};
  }
  return password_gate(run);
}

void show_description(Run& run) {
  StepMarker step(run, kStepDescription);
  clear_screen(run.console);
  run.out.end_line();
  run.out.end_line();
  // Empty lines print only a line end, with no tab.
  const auto print_line = [&run](std::string_view text) {
    if (!text.empty()) {
      run.out.tab(kDescriptionColumn);
      run.out.text(text);
    }
    run.out.end_line();
  };
  print_line(kDescriptionHeading);
  print_line(kDescriptionSubheading);
  print_line("");
  for (std::string_view text : run.program.description) print_line(text);
  // Without the pause the description stays on screen while the set-up questions follow.
  if (run.program.pause_after_description) {
    step.next(kStepDescriptionPause);
    ask_line(run, kPressReturn);
    clear_screen(run.console);
    run.out.end_line();
  }
}

namespace {

// The books' Control file found through the opener, kept open, its record 1 read; the end of
// job (status 1) when it is on no drive.
JobEnd open_control_file(Run& run) {
  const StepMarker step(run, kStepOpenControl);
  // Without the books' Control file there is nothing to report on.
  std::optional<std::string> opened =
      open_on_drives(run, kControlFileNumber, ledger::kControlRecordLength,
                     ledger::control_file_name(run.year_text, run.system_id));
  // The opener gives no name when the Control file is on no drive, and the job ends with the
  // abnormal status.
  if (!opened) return end_of_job(run, kExitAbnormal);
  // Keeps the name as opened, with its drive when it was found on one.
  run.control_file_name = std::move(*opened);
  run.control_open = true;
  read_control_record(run);
  return {};
}

}  // namespace

// The drive is asked only when the parameter record left it empty, and the ID only when the gate
// is off. The year and ID must be set before opening, because they name the Control file, and the
// field look needs the Control record.
JobEnd ask_setup(Run& run) {
  if (run.highest_drive.empty()) ask_highest_drive(run);
  if (run.password_gate_off) ask_system_id(run);
  ask_system_year(run);
  if (JobEnd end = open_control_file(run)) return end;
  set_field_look(run);
  return {};
}

// Draws the three labelled fields, then asks month (1 to 12), day (1 to 31) and year (1 to 99),
// each with its current value passed in. The year answer replaces system_year. run_date joins the
// three values as month/day/year.
void ask_session_date(Run& run) {
  StepMarker step(run, kStepSessionDateScreen);
  clear_screen(run.console);
  position_cursor(run.console, kDateTitleRow, kDateTitleCol);
  run.out.line(kSessionDateTitle);
  draw_labelled_field(run, kMonthRow, kDateFieldCol, kDateFieldWidth, kMonthLabel);
  run.out.end_line();
  draw_labelled_field(run, kDayRow, kDateFieldCol, kDateFieldWidth, kDayLabel);
  run.out.end_line();
  draw_labelled_field(run, kYearRow, kDateFieldCol, kDateFieldWidth, kYearLabel);
  run.out.end_line();

  // Each field takes its part of the one named date.
  const auto date_field = [&run](AnswerPart part, std::string_view label, int row, int highest,
                                 const Number& value) {
    // The named answer for each field is one part of the single date answer, asked under the title
    // followed by the field's label.
    NamedQuestion question(run.console, run.answers.answer_for(answer::kDate, part),
                           std::string(kSessionDateTitle) + std::string(label));
    return input_number_in_range(run, row, kDateFieldCol, kDateFieldWidth, Number::from_int(1),
                                 Number::from_int(highest), value, &question);
  };
  step.next(kStepSessionMonth);
  run.run_month = date_field(AnswerPart::kDateMonth, kMonthLabel, kMonthRow, 12, run.run_month);
  step.next(kStepSessionDay);
  run.run_day = date_field(AnswerPart::kDateDay, kDayLabel, kDayRow, 31, run.run_day);
  step.next(kStepSessionYear);
  run.system_year = date_field(AnswerPart::kDateYear, kYearLabel, kYearRow, 99, run.system_year);
  run.run_date =
      run.run_month.bare_text() + "/" + run.run_day.bare_text() + "/" + run.system_year.bare_text();
}

// Stops at the first step that returns a JobEnd; the session date is asked only after set-up
// succeeds.
JobEnd start_up(Run& run) {
  if (JobEnd end = read_parameter_record(run)) return end;
  show_title_box(run);
  if (JobEnd end = pass_gate_or_pause(run)) return end;
  show_description(run);
  if (JobEnd end = ask_setup(run)) return end;
  ask_session_date(run);
  return {};
}

int first_calendar_month(const Number& first_month) {
  // A first month outside 1 to 12 wraps round the calendar rather than reading past it.
  const int64_t first = first_month.round_to(0).to_whole();
  // C++ % keeps the dividend's sign, so adding 12 before the second % keeps the result from 1 to
  // 12. For example, 13 gives 1, 0 gives 12 and -12 gives 12.
  return static_cast<int>(((first - 1) % 12 + 12) % 12) + 1;
}

std::array<std::string_view, 12> fiscal_month_names(const Number& first_month) {
  const auto offset = static_cast<size_t>(first_calendar_month(first_month) - 1);
  std::array<std::string_view, 12> names{};
  // With a first month of 4, the offset is 3 and the names run Apr to Mar.
  for (size_t i = 0; i < names.size(); ++i) names[i] = kMonthNames[(offset + i) % 12];
  return names;
}

}  // namespace tv
