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

// What `account` calls for against the last account that went into the report, of company
// `last_company` and center `last_center`: kFirst when none went in (`any_went_in` false).
// Inline: the pass asks it of every account.
inline Break break_for(const AccountRecord& account, bool any_went_in,
                       std::string_view last_company, std::string_view last_center) {
  if (!any_went_in) return Break::kFirst;
  if (account.company_no != last_company) return Break::kCompany;
  if (account.center != last_center) return Break::kCenter;
  return Break::kNone;
}

// The line before "End of Report" of a spreadsheet whose chart ran out before its end record.
inline constexpr std::string_view kChartCutOffNote =
    "Note: the chart of accounts ended without its end record.";

// A company as a page header shows it: its number and its name in the company table.
struct Company {
  std::string_view number;
  std::string_view name;
};

// How a pass ends.
enum class ChartEnd {
  kEndRecord,  // the chart's end record
  kRanOut,     // the key table ran out before an end record (a chart cut off before its end)
};

// A spreadsheet's pass over the chart in key order. prepare() reads the Master file's header,
// loads the company table and builds and sorts the key table; read_first() reads the first
// record (a report asks its questions once that record has been read, before it is looked at);
// then each next() hands over the next account that goes into the report, with its company's
// name and the break it calls for, the accounts left out passed over, until the end record or
// until the key table runs out.
class ChartPass {
 public:
  ChartPass(const SequenceScreen& screen, AccountScope scope) : screen_(screen), scope_(scope) {}
  ChartPass(const ChartPass&) = delete;
  ChartPass& operator=(const ChartPass&) = delete;

  // The Master file open: its header, the company table, the key table built and sorted, with
  // the build, sort and stand-by lines where the screen puts them.
  void prepare(Run& run);

  // The first record in key order, held for the first next(). `show_progress`: the "Read
  // sorted record" line on the screen.
  void read_first(Run& run, bool show_progress);

  // The next account that goes into the report: true with account(), company_name() and
  // found_break() set; false at the end of the chart, with end() saying how it ended. The
  // account handed over before becomes the last one (last_company(), last_company_name()).
  // Each record is read with the console current.
  bool next(Run& run, bool show_progress);

  // The amounts the report uses, from the accounts read after this on: the others are checked
  // by their shape alone and read as zero (every amount unless said). A report that learns its
  // months from the run's questions, after read_first(), says them before its first next().
  void read_amounts(const AmountsRead& amounts) { sequence_.read_amounts(amounts); }

  const AccountRecord& account() const { return account_; }
  // The current account's company.
  Company company() const { return {account_.company_no, company_name_}; }
  // What the current account calls for against the last one that went in.
  Break found_break() const { return break_; }
  // The company of the last account before the current one, or once the pass is over the
  // last account of the report (empty when none went in).
  Company last_company() const { return {last_company_, last_company_name_}; }
  ChartEnd end() const { return end_; }

 private:
  enum class Held { kNothing, kAccount, kEnded };
  // The next record read into account_: true for an account record, false at the end record
  // or when the key table ran out (end_ says which).
  bool read(Run& run, bool show_progress);
  // The current account becomes the last one that went in.
  void went_in();

  const SequenceScreen& screen_;
  const AccountScope scope_;
  CompanyTable companies_;
  AccountSequence sequence_;

  Held held_ = Held::kNothing;  // what read_first() left for the first next(), or the end
  bool has_current_ = false;    // an account was handed over and has not yet become the last
  bool any_went_in_ = false;
  AccountRecord account_;
  std::string_view company_name_;
  Break break_ = Break::kFirst;
  std::string last_company_;
  std::string last_center_;
  std::string_view last_company_name_;
  ChartEnd end_ = ChartEnd::kEndRecord;
};

// The end of a spreadsheet's job: the Master file (when open) and the Control file closed,
// "End of job" on the current device (the printer after a report). Returns `status`.
int end_spreadsheet_job(Run& run, int status);

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_CHART_PASS_H_
