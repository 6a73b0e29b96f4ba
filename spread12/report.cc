#include "spread12/report.h"

#include "ledger/chart_pass.h"

namespace tv::spread12 {

const ledger::SequenceScreen& twelve_month_screen() {
  static const ledger::SequenceScreen kScreen{};
  return kScreen;
}

int finish_job(Run& run, TwelveMonthReport& report, int status) {
  const bool master_open = report.master_open;
  report.master_open = false;
  return ledger::end_spreadsheet_job(run, master_open, status);
}

}  // namespace tv::spread12
