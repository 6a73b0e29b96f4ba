#ifndef TALLYVANE_LEDGER_REPORT_STOPS_H_
#define TALLYVANE_LEDGER_REPORT_STOPS_H_

// Where the books stop or cut short the three reports, named once for the reports, which mark
// them, and for the books checker, which names them in its findings: the steps the error trap
// reports when a record or a sum stops a report, spread12's page lengths (the condensed codes
// of the Control file must fit its condensed page on the form), and the notes transprt prints
// for a transaction file that ends early. Each report's names stand in a namespace of its own
// under the ledger's: twelve_month (spread12), window (spread3) and listing (transprt).

#include <string_view>

namespace tv::ledger::stops::twelve_month {

// The step that prepares the report: the Master file read and sorted and the page heading made
// from the fiscal year's first month.
inline constexpr int kStepPrepare = 2020;
// The steps under which the report adds an account in, and makes the grand totals.
inline constexpr int kStepAccount = 2400;
inline constexpr int kStepGrandTotals = 2430;

// The length of a page on the printer: full size type or condensed type.
inline constexpr int kFullSizePageLines = 66;
inline constexpr int kCondensedPageLines = 85;

}  // namespace tv::ledger::stops::twelve_month

namespace tv::ledger::stops::window {

// The step that opens the Master file and makes the page heading from the fiscal year's first
// month.
inline constexpr int kStepOpenMaster = 3030;
// The steps under which the report adds an account into the center totals, and makes and
// passes on a level's totals.
inline constexpr int kStepAccount = 3500;
inline constexpr int kStepTotals = 3510;

}  // namespace tv::ledger::stops::window

namespace tv::ledger::stops::listing {

// The step of the function menu's entry, after which the year's files are listed by the
// fiscal year's months.
inline constexpr int kStepMenuEntry = 4020;
// The steps the trap reports when the header or a transaction record cannot be read.
inline constexpr int kStepReadHeader = 4410;
inline constexpr int kStepReadRecord = 4420;
// The step under which the listing adds each amount into its totals.
inline constexpr int kStepTotals = 4500;

// Texts printed instead of a missing end or header record, just before the grand totals, when
// the transaction file ends early.
inline constexpr std::string_view kNoEndRecordNote = "End of file reached without an end record";
inline constexpr std::string_view kNoHeaderRecordNote =
    "End of file reached without a header record";

}  // namespace tv::ledger::stops::listing

#endif  // TALLYVANE_LEDGER_REPORT_STOPS_H_
