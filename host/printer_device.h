#ifndef TALLYVANE_HOST_PRINTER_DEVICE_H_
#define TALLYVANE_HOST_PRINTER_DEVICE_H_

#include "host/byte_sink.h"

namespace tv {

// The run's printer: takes the report's bytes and is ended once, by close(), when the run is
// over. The runner's printer factory makes one from the settings' printer target.
class PrinterDevice : public ByteSink {
 public:
  // Ends the run's printing. `whole`: the run ended by itself (a normal or abnormal end of job,
  // the error trap) and its report is whole; false when the host cut the run short (a signal, a
  // failed device). Throws HostError when the report could not be given to its target. Safe to
  // call when nothing was printed; a later write starts a new report.
  virtual void close(bool whole) = 0;
  // The descriptor the device writes the report on while it is open, else -1: the guard of the
  // books compares it with every data file the run opens.
  virtual int descriptor() const { return -1; }
};

}  // namespace tv

#endif  // TALLYVANE_HOST_PRINTER_DEVICE_H_
