#ifndef TALLYVANE_CHECKER_CHECK_REPORT_H_
#define TALLYVANE_CHECKER_CHECK_REPORT_H_

// What `tvbooks check` found in a set of books: one finding a damaged or doubtful record, in
// the form compilers use ("FILE:RECORD: error: ..."), a summary a file and a total, as text
// for the operator or as one JSON document for other tools.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::books {

// An error: a report would stop at the error trap on it, print a figure the books do not say,
// or cannot run for want of a file. A warning: the reports run, but print something the books'
// keeper would not expect. A note: what the error before it leads to (the records a damage
// moves), counted as neither.
enum class Severity { kError, kWarning, kNote };

// Where a finding stands besides its file and record, by the names the books' keeper knows: the
// field, and the account, the month and row of an amount, or a transaction's date. Empty (0)
// where a finding has none.
struct Place {
  int field = 0;        // the field's number in its record, from 1
  std::string account;  // as the reports print it: company-center-account, "02-0000400-5750"
  std::string month;    // the month an amount's column is headed by: "July"
  std::string row;      // the row or field: "actual", "plan", "encumbrance", "amount"
  std::string date;     // a transaction's date, as its record holds it

  static Place of_field(size_t index) {  // field `index` (from 0) alone
    Place place;
    place.field = static_cast<int>(index + 1);
    return place;
  }
};

struct Finding {
  std::string file;    // the file's name as found in the folder
  int64_t record = 0;  // 1-based record number; 0 for the file as a whole
  Severity severity = Severity::kWarning;
  std::string message;  // what is wrong, and what a report does with it
  Place place;
};

// One file examined (or looked for and not found).
struct FileSummary {
  std::string file;
  bool found = true;
  int64_t records = 0;  // records examined, a last partial one included
  int64_t errors = 0;
  int64_t warnings = 0;
  std::vector<std::string> notes;  // what is sound but worth a word (blank records, ...)
};

// The findings of a check, file by file in the order the files were examined. A file's
// findings beyond kShownFindings are counted in its summary but not kept, so that a file of
// garbage does not bury the rest.
class CheckReport {
 public:
  static constexpr int64_t kShownFindings = 200;

  // Starts the summary of the next file; later findings and notes go to it.
  void begin_file(std::string_view file);
  // A file looked for and not found: its summary says so (the finding itself is added apart).
  void mark_not_found();
  void set_records(int64_t records);
  void add(int64_t record, Severity severity, std::string message, Place place = {});
  // True when the current file's next error or warning will be shown: one that will not need
  // not be worded (it is added all the same, to be counted).
  bool shows_next() const;
  void note(std::string text);

  const std::vector<Finding>& findings() const { return findings_; }
  const std::vector<FileSummary>& files() const { return files_; }
  int64_t errors() const;
  int64_t warnings() const;

 private:
  std::vector<Finding> findings_;
  std::vector<FileSummary> files_;
};

// The findings one a line, then a summary line a file and the total line. File names are
// escaped, and so is every control byte of a message: a name or a message holding a line feed
// cannot forge a finding.
std::string check_text(const CheckReport& report);
// The same as one JSON document: {"files": [...], "findings": [...], "errors": E,
// "warnings": W}; a finding holds its file, record, severity and message, and its place's
// field, account, month, row and date (null where it names none).
std::string check_json(const CheckReport& report);
// `text` whole with every byte that is not printable escaped (\n, \r, ^Z, \xNN) and the
// backslash doubled, by the system's one escaper (base/text.h): a file name or a field's text
// that can neither break a line of the text output nor steer the terminal.
std::string escaped(std::string_view text);

// `text` as a JSON string, quotes included: every byte below 0x20, the quote and the
// backslash escaped; bytes that are not UTF-8 (the books hold PC characters) as \u00XX.
std::string json_string(std::string_view text);

}  // namespace tv::books

#endif  // TALLYVANE_CHECKER_CHECK_REPORT_H_
