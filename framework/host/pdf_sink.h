#ifndef TALLYVANE_FRAMEWORK_HOST_PDF_SINK_H_
#define TALLYVANE_FRAMEWORK_HOST_PDF_SINK_H_

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "framework/host/byte_sink.h"
#include "framework/host/forms_printer.h"
#include "framework/host/pdf_renderer.h"

namespace tv {

// The "pdf:FILE" printer: the report's bytes, exactly as any other target receives them, go
// through the emulated forms printer onto PDF pages. A PDF cannot be appended to: the run's PDF
// replaces FILE. It is written to a temporary file beside FILE, opened at the first byte, and
// renamed into place by finish(); discard(), or a sink destroyed without finish(), removes it and
// leaves an earlier FILE as it was. A run that prints nothing writes nothing. Every failure
// (the font, the folder, the disk) throws HostError with a clear message.
class PdfSink : public ByteSink {
 public:
  PdfSink(std::string path, PdfLook look);
  ~PdfSink() override;
  PdfSink(const PdfSink&) = delete;
  PdfSink& operator=(const PdfSink&) = delete;

  void write(std::string_view bytes) override;
  // Finishes the PDF and puts it in FILE's place. A later write starts a new PDF.
  void finish() override;
  // Drops the PDF being made.
  void discard() override;
  bool opened() const { return file_ != nullptr; }

 private:
  class TempFile;

  void open();
  // Removes the temporary file and everything that writes to it.
  void drop();

  const std::string path_;
  const PdfLook look_;
  std::string temp_path_;
  std::unique_ptr<TempFile> file_;
  std::unique_ptr<PdfRenderer> renderer_;
  std::unique_ptr<FormsPrinter> printer_;
};

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_HOST_PDF_SINK_H_
