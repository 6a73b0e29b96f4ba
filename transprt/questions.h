#ifndef TALLYVANE_TRANSPRT_QUESTIONS_H_
#define TALLYVANE_TRANSPRT_QUESTIONS_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/number.h"
#include "framework/error_trap.h"
#include "framework/run_state.h"
#include "transprt/pass.h"

namespace tv::transprt {

// The month abbreviations by fiscal position for a fiscal year starting with calendar month
// `first_month`: position 1 is the first month of the fiscal year, position 0 is always empty.
std::array<std::string, 13> fiscal_month_list(const Number& first_month);

// One selection, from the selection menu to the printer-ready wait: month, monthly file number,
// the month's transaction file opened through the drive-searching opener, the
// hard-copy and entry-date questions.
struct Selection {
  // The listing's choices with the file open and, for a hard copy, the printer current;
  // empty when the operator chose E (back to the function menu).
  std::optional<ListingChoices> choices;
  // A file on no drive ends the job: "End of job" printed, exit status 1.
  JobEnd job_end;
};
Selection select_transaction_file(Run& run);

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_QUESTIONS_H_
