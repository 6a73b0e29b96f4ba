#ifndef TALLYVANE_FRAMEWORK_OPENER_H_
#define TALLYVANE_FRAMEWORK_OPENER_H_

#include "framework/run_state.h"

namespace tv {

// The drive-searching opener. Reads run.file_number, run.record_length and run.file_name (the
// bare name); tries the current drive, then "A:" up to the highest drive. Sets run.open_found
// ("Y"/"N") and run.file_name (the name opened, with its drive prefix when found on a drive),
// and prints the not-found or "Opened file ... successfully." line as the rules say.
// Leaves no end handler registered on run.file_number. A bare name holding a colon, a path
// character or a control character is never handed to the file system: it is not found on any
// drive. A drive whose folder or file may not be read is passed over; when the file is found on
// no drive, the first such AccessDenied is thrown instead of the not-found line. Any other
// failure comes from RecordFiles::open.
void open_on_drives(Run& run);

// Convenience: sets the three inputs, calls open_on_drives() and returns open_found == "Y".
bool open_on_drives(Run& run, int file_number, int record_length, std::string_view bare_name);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_OPENER_H_
