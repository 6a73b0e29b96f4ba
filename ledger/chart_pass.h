#ifndef TALLYVANE_LEDGER_CHART_PASS_H_
#define TALLYVANE_LEDGER_CHART_PASS_H_

#include <string>
#include <string_view>

#include "framework/run_state.h"
#include "ledger/account_sequence.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// What the two spreadsheets share of their pass over the chart in key order: which accounts a
// report takes, the rule that leaves accounts out, the breaks between centers and companies,
// and the end of the job once the books are done with.

// Which accounts a spreadsheet takes: menu choice 1 (or Enter alone in spread12), or 2.
enum class AccountScope { kAll, kDebitOnly };
// "A": plan, encumbrance, actual and the variances; "P": plan only.
enum class BalanceMode { kAllBalances, kPlanOnly };

// Whether an account read in key order stays off a spreadsheet: a blank record, a center of
// "0000000", or a credit account (flag "C") when the report takes debit accounts only.
bool left_out(const AccountRecord& account, AccountScope scope);

// What an account going into a report calls for against the last one that went in.
enum class Break {
  kFirst,    // the first account of the report
  kNone,     // same company and center
  kCenter,   // same company, another center
  kCompany,  // another company (its center's totals close too)
};

// A spreadsheet's pass over the chart in key order: the Master file's header read, the company
// table loaded and the key table built and sorted, then the records one at a time, each with
// its company's name, up to the end record or until the key table runs out (a chart cut off
// before its end record). Which of the accounts go into the report (left_out) and the breaks
// between them (ChartBreaks) are the report's to ask.
class ChartPass {
 public:
  explicit ChartPass(const SequenceScreen& screen) : screen_(screen) {}
  ChartPass(const ChartPass&) = delete;
  ChartPass& operator=(const ChartPass&) = delete;

  // The Master file open: its header, the company table, the key table built and sorted, with
  // the build, sort and stand-by lines where `screen` puts them.
  void prepare(Run& run);

  enum class Read {
    kAccount,  // a record of the chart, blank records passed over
    kEnd,      // the chart's end record
    kRanOut,   // the key table ran out before an end record
  };
  // The next record in key order into `account` and its company's name into `company_name`
  // (both left as they were when the table ran out). `show_progress`: the "Read sorted record"
  // line on the screen.
  Read next(Run& run, bool show_progress, AccountRecord& account, std::string& company_name);

 private:
  const SequenceScreen& screen_;
  CompanyTable companies_;
  AccountSequence sequence_;
};

// The break state of a pass: the company and center of the last account that went in.
class ChartBreaks {
 public:
  // The break `account` calls for. The totals it calls for are printed before went_in(), while
  // last_company() still names the company they close.
  Break compare(const AccountRecord& account) const;
  // `account` went into the report: it is the last account from now on.
  void went_in(const AccountRecord& account);
  // Back to the state before the first account.
  void reset();

  // The company of the last account that went in (empty before the first).
  const std::string& last_company() const { return company_; }

 private:
  bool first_ = true;
  std::string company_;
  std::string center_;
};

// The end of a spreadsheet's job: the Master file (when `master_open`) and the Control file
// closed, "End of job" on the current device (the printer after a report). Returns `status`.
int end_spreadsheet_job(Run& run, bool master_open, int status);

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_CHART_PASS_H_
