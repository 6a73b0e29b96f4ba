#ifndef TALLYVANE_RUNNER_PRINTER_FACTORY_H_
#define TALLYVANE_RUNNER_PRINTER_FACTORY_H_

// The run's printer, made from the settings' printer target, and its one way to end.

#include <memory>
#include <string_view>

#include "host/printer.h"
#include "host/printer_device.h"
#include "host/printer_target.h"

namespace tv {

// The device for `target`: a PrinterSink for a file, standard output or a command (`notice`
// shows that it waits for a printer file another report holds), a PdfSink for a PDF file. A
// new kind of target gets its device here.
std::unique_ptr<PrinterDevice> make_printer(const PrinterTarget& target, PrinterNotice notice);

// Ends the printer when the run is over, the printer last: a run that ended with `status`
// other than a host failure gets its report whole; a run the host cut short gets the
// interrupted mark (file, command) or leaves the earlier file as it was (PDF). A failure to
// close is said on standard error after `program` unless the run has failed already (one
// message is enough). Returns the run's exit status.
int end_printing(PrinterDevice& printer, int status, std::string_view program);

}  // namespace tv

#endif  // TALLYVANE_RUNNER_PRINTER_FACTORY_H_
