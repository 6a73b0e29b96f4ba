#ifndef TALLYVANE_DOCUMENTS_PDF_SINK_H_
#define TALLYVANE_DOCUMENTS_PDF_SINK_H_

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "documents/forms_printer.h"
#include "documents/pdf_renderer.h"
#include "host/byte_sink.h"
#include "host/printer_device.h"
#include "host/temp_file.h"

namespace tv {

// Throws HostError when `path`, the FILE of a "pdf:FILE" printer target, exists and is not a
// regular file or a symbolic link to one: a folder, a device such as /dev/null, a FIFO. The PDF
// takes FILE's place, so such a name would be replaced by a regular file. A missing FILE (or a
// link to nothing yet) is no fault. Called before the first question, and again where the PDF
// is opened and where it takes FILE's place.
void refuse_pdf_target(const std::string& path);

// The "pdf:FILE" printer: the report's bytes, exactly as any other target receives them, go
// through the emulated forms printer onto PDF pages. A PDF cannot be appended to: the run's PDF
// replaces FILE. It is written to a temporary file in FILE's folder, opened at the first byte:
// a file without a name, which vanishes with the process however the process ends, given a
// name only when finish() puts it in FILE's place (a named ".FILE.XXXXXX" where the folder's
// file system cannot make files without names). discard(), or a sink destroyed without
// finish(), drops it and leaves an earlier FILE as it was. A run that prints nothing writes
// nothing. Every failure (the target, the font, the folder, the disk) throws HostError with a
// clear message. The PDF gets the mode `sharing` asks for.
class PdfSink : public PrinterDevice {
 public:
  PdfSink(std::string path, PdfLook look, FileSharing sharing = FileSharing::kUmask);
  ~PdfSink() override;
  PdfSink(const PdfSink&) = delete;
  PdfSink& operator=(const PdfSink&) = delete;

  void write(std::string_view bytes) override;
  // A whole run's PDF is finished and put in FILE's place; a run cut short drops it.
  void close(bool whole) override;
  // Finishes the PDF and puts it in FILE's place. A later write starts a new PDF.
  void finish();
  // Drops the PDF being made.
  void discard();
  // The document properties of this PDF and of any later one.
  void describe(const DocumentInfo& info) override { info_ = info; }
  bool opened() const { return file_ != nullptr; }

 private:
  void open();
  // Drops the temporary file and everything that writes to it.
  void drop();

  const std::string path_;
  const PdfLook look_;
  const FileSharing sharing_;
  DocumentInfo info_;
  std::unique_ptr<TempFile> file_;
  std::unique_ptr<PdfRenderer> renderer_;
  std::unique_ptr<FormsPrinter> printer_;
};

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_PDF_SINK_H_
