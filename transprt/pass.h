#ifndef TALLYVANE_TRANSPRT_PASS_H_
#define TALLYVANE_TRANSPRT_PASS_H_

#include <string>
#include <string_view>

#include "framework/run_state.h"
#include "transprt/layout.h"

namespace tv::transprt {

// What the selection hands to the listing, besides the open transaction file and the run
// values (run date, system year, system ID).
struct ListingChoices {
  std::string month;             // the month's abbreviation as listed ("Jan"), may be empty
  std::string file_number_text;  // the monthly file number as plain text ("3")
  bool hard_copy = false;        // the listing goes to the printer, else to the screen
  bool entry_dates = false;      // print entry dates where a record holds one
};

// Lists the month's transaction file, open under its file number, with page headers,
// detail lines, center, company and grand totals, and "End of Report", on the printer when
// `choices.hard_copy` (the printer must already be the current device) or else on the screen
// with its pauses. Closes the transaction file and leaves the console current. A file that
// ends without an end record (or without a header record) is listed up to its end, the note
// above is printed and the grand totals follow.
//
// The run is the listing's pass: it reads the records, decides the breaks, keeps the totals,
// asks the screen's pauses and sets the steps the error trap reports. The lines themselves are
// laid out by a ListingLayout (layout.h) that writes to the run's output and holds the
// page's line count and number.
void run_listing(Run& run, const ListingChoices& choices);

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_PASS_H_
