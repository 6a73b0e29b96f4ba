#include "spread12/report.h"

#include "framework/startup.h"

namespace tv::spread12 {

const ledger::SequenceScreen& twelve_month_screen() {
  static const ledger::SequenceScreen kScreen{};
  return kScreen;
}

PageHeading page_heading(const StartupValues& values) {
  return PageHeading{.report_title = values.control.report_title,
                     .run_date = values.run_date,
                     .condensed_codes = values.control.condensed_codes,
                     .normal_codes = values.control.normal_codes,
                     .month_heading = fiscal_month_names(values.control.first_month)};
}

}  // namespace tv::spread12
