#ifndef TALLYVANE_FRAMEWORK_OPENER_H_
#define TALLYVANE_FRAMEWORK_OPENER_H_

#include <optional>
#include <string>
#include <string_view>

#include "framework/run_state.h"

namespace tv {

// The drive-searching opener: opens `bare_name` as file `file_number` with records of
// `record_length`, trying the current drive, then "A:" up to the highest drive. Returns the
// name opened (with its drive prefix when found on a drive), or nothing when the file is on no
// drive; prints the not-found line on the current device, or the "Opened file ... successfully."
// line on the screen (even while a report prints) unless the file opens silently or the
// parameter record turned the messages off. A bare name holding a colon, a path character or a
// control character is never handed to the file system: it is not found on any drive. A drive
// whose folder or file may not be read is passed over; when the file is found on no drive, the
// first such AccessDenied is thrown instead of the not-found line. Any other failure comes from
// RecordFiles::open_if_found.
std::optional<std::string> open_on_drives(Run& run, int file_number, int record_length,
                                          std::string_view bare_name);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_OPENER_H_
