#ifndef TALLYVANE_LEDGER_SPREADSHEET_WRITER_H_
#define TALLYVANE_LEDGER_SPREADSHEET_WRITER_H_

// The two spreadsheets' one writer of their blocks. An account's block and a totals block are
// each handed over once: the program's page layout prints the block's lines, and when the run
// exports, the block becomes rows of the spreadsheet's one table, a row for each printed row,
// from the same amounts, exact to the cent.

#include <span>
#include <string>
#include <string_view>

#include "framework/report_writer.h"
#include "framework/run_state.h"
#include "ledger/chart_pass.h"
#include "ledger/master_file.h"
#include "ledger/twelve_month_sums.h"
#include "ledger/window_sums.h"

namespace tv::ledger {

// The printed side of a spreadsheet's blocks, which the program's page layout gives: it lays out
// a block's lines and counts them, and decides nothing. `Amounts` is what a block shows:
// spread12's twelve-month rows (TwelveMonthLevel) or spread3's window rows (WindowAmounts).
template <class Amounts>
class SpreadsheetPages {
 public:
  virtual void print_account_block(const AccountRecord& account, const Amounts& amounts) = 0;
  virtual void print_totals_block(TotalsLevel level, const Amounts& totals) = 0;

 protected:
  ~SpreadsheetPages() = default;
};

// What a spreadsheet's blocks show besides their amounts: the month headings of the periods
// they print, the places their amounts are printed with (0: whole units), and whether they show
// all balances or the plan alone.
struct SpreadsheetColumns {
  std::span<const std::string_view> months;
  int places = 0;
  bool all_balances = true;
};

template <class Amounts>
class SpreadsheetWriter final : public ReportWriter {
 public:
  // The blocks go to `pages`, which must outlive the writer, and to the session's export, whose
  // table begins here: its header row with `columns`' months, named by the program.
  SpreadsheetWriter(Session& session, SpreadsheetPages<Amounts>& pages,
                    const SpreadsheetColumns& columns);

  // An account's block, `company` its company as the chart pass found it. The account's
  // company and center are kept for the totals blocks that close them.
  void account_block(const AccountRecord& account, Company company, const Amounts& amounts);
  // A totals block of `level` (center, company or grand).
  void totals_block(TotalsLevel level, const Amounts& totals);

 private:
  void amounts_row(std::span<const Tally> periods, const Tally* total);

  SpreadsheetPages<Amounts>& pages_;
  const bool all_balances_;
  // The company (number and name) and center of the last account exported.
  std::string company_;
  std::string company_name_;
  std::string center_;
};

extern template class SpreadsheetWriter<TwelveMonthLevel>;
extern template class SpreadsheetWriter<WindowAmounts>;

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_SPREADSHEET_WRITER_H_
