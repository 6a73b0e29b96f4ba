#ifndef TALLYVANE_TRANSPRT_SELECTION_H_
#define TALLYVANE_TRANSPRT_SELECTION_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "framework/number.h"
#include "framework/run_state.h"
#include "transprt/listing.h"

namespace tv::transprt {

// The month abbreviations by fiscal position for a fiscal year starting with calendar month
// `first_month`: position 1 is the first month of the fiscal year, position 0 is always empty.
std::array<std::string, 13> fiscal_month_list(const Number& first_month);

// One selection, from the selection menu to the printer-ready wait: month, monthly file number,
// the month's transaction file opened through the drive-searching opener, the
// hard-copy and entry-date questions. Returns the listing's choices with the file open and,
// for a hard copy, the printer current and run.hard_copy "Y"; std::nullopt when the operator
// chose E (back to the function menu). A file on no drive ends the job: "End of job", exit
// status 1.
std::optional<ListingChoices> select_transaction_file(Run& run);

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_SELECTION_H_
