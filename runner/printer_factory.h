#ifndef TALLYVANE_RUNNER_PRINTER_FACTORY_H_
#define TALLYVANE_RUNNER_PRINTER_FACTORY_H_

// The run's printer, made from the settings' printer target, and its one way to end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "documents/form_count.h"
#include "host/printer.h"
#include "host/printer_device.h"
#include "host/printer_target.h"
#include "host/settings.h"

namespace tv {

// The device for `target`: a PrinterSink for a file, standard output or a command (`notice`
// shows that it waits for a printer file another report holds; `rules` say how long it waits
// and how the file is made), a PdfSink for a PDF file (made with the rules' sharing), a device
// that keeps nothing for none. A new kind of target gets its device here.
std::unique_ptr<PrinterDevice> make_printer(const PrinterTarget& target, PrinterNotice notice,
                                            PrinterFileRules rules = {});

// How the run waits for and makes its printer file: the settings' wait and sharing. A run no
// one watches at a terminal (given answers, or in script mode) waits kUnattendedPrinterWait
// unless told otherwise: a month-end job must end, and be mailed about, while someone can still
// act. A terminal run waits as long as it takes, its operator seeing why on the status line.
PrinterFileRules printer_file_rules(const HostSettings& settings, bool terminal_mode);

// Ends the printer when the run is over, the printer last: a run that ended with `status`
// other than a host failure gets its report whole; a run the host cut short gets the
// interrupted mark (file, command) or leaves the earlier file as it was (PDF). A failure to
// close is said on standard error after `program` unless the run has failed already (one
// message is enough). Returns the run's exit status.
int end_printing(PrinterDevice& printer, int status, std::string_view program);

// The run's printer as the report sees it: every byte handed on to `printer` unchanged, and
// counted on the way: the lines (line feeds) and the pages, the forms the continuous-forms
// printer tears off (a PDF's pages are the same forms).
class CountedPrinter : public ByteSink {
 public:
  explicit CountedPrinter(ByteSink& printer) : printer_(printer) {}
  CountedPrinter(const CountedPrinter&) = delete;
  CountedPrinter& operator=(const CountedPrinter&) = delete;

  void write(std::string_view bytes) override;
  // The printer's own room; the bytes laid out there are counted as they are committed.
  char* room(size_t size) override { return room_ = printer_.room(size); }
  void commit(size_t used) override;
  void flush() override { printer_.flush(); }
  void describe(const DocumentInfo& info) override { printer_.describe(info); }

  bool printed() const { return printed_; }
  // The report's last word: "report written to PRINTER.PRN (947 lines, 15 pages)", or for a
  // PDF its name and pages. Tears off the last form: call it once, after the last byte.
  std::string report_written(const PrinterTarget& target);

 private:
  // The bytes are counted a stage at a time, not a write at a time: a report writes a line or
  // less a time, and a count of millions of short writes cost more than the counting itself.
  static constexpr size_t kStageBytes = 64 * 1024;
  // Takes the printed bytes into the stage, counting it first when they do not fit.
  void stage(std::string_view bytes);
  void count_staged();

  ByteSink& printer_;
  FormCount count_;
  std::unique_ptr<char[]> stage_ = std::make_unique_for_overwrite<char[]>(kStageBytes);
  size_t staged_ = 0;
  char* room_ = nullptr;
  bool printed_ = false;
};

}  // namespace tv

#endif  // TALLYVANE_RUNNER_PRINTER_FACTORY_H_
