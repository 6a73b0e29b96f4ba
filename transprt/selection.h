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

// The transaction file's name: the abbreviation in capitals, the system year text, the system
// ID and the monthly file number text ("JAN" "86" "AB" "1" gives JAN86AB1).
std::string transaction_file_name(std::string_view month, std::string_view year_text,
                                  std::string_view system_id, std::string_view file_number_text);

// One selection, from the selection menu to the printer-ready wait: month, monthly file number,
// the file opened as number 3 (record length 87) through the drive-searching opener, the
// hard-copy and entry-date questions. Returns the listing's choices with the file open and,
// for a hard copy, the printer current and run.hard_copy "Y"; std::nullopt when the operator
// chose E (back to the function menu). A file on no drive ends the job: "End of job", exit
// status 1.
std::optional<ListingChoices> select_transaction_file(Run& run);

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_SELECTION_H_
