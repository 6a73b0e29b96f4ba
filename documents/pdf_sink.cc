/*
 * Feeds the report's bytes through the emulated forms printer into a PDF, opening everything at
 * the first non-empty write: a temporary file, a PdfRenderer that writes into it, and a
 * FormsPrinter that hands the renderer its forms. finish() flushes these from printer to file,
 * checks the target again and puts the file in FILE's place. On any HostError, or on discard(),
 * drop() releases all three, so opened() is false and a later write starts afresh.
 */
#include "documents/pdf_sink.h"

#include <utility>

#include "base/error.h"
#include "host/interrupt.h"

namespace tv {

void refuse_pdf_target(const std::string& path) {
  refuse_replaced_target(path, "the PDF");
}

PdfSink::PdfSink(std::string path, PdfLook look, FileSharing sharing)
    : path_(std::move(path)), look_(look), sharing_(sharing) {}

PdfSink::~PdfSink() {
  drop();
}

void PdfSink::open() {
  if (path_.empty()) {
    throw HostError("the printer target \"" + std::string(kPdfTargetPrefix) + "\" names no file");
  }
  refuse_pdf_target(path_);
  file_ = std::make_unique<TempFile>(path_, "the PDF", TempFile::kDefaultBuffer, sharing_);
  try {
    // A missing or unloadable font throws here; dropping the file first leaves opened() false, so
    // the next write tries open() again.
    renderer_ = std::make_unique<PdfRenderer>(*file_, look_);
  } catch (const HostError&) {
    drop();
    throw;
  }
  printer_ = std::make_unique<FormsPrinter>(*renderer_);
}

void PdfSink::write(std::string_view bytes) {
  throw_if_interrupted();
  if (bytes.empty()) return;
  if (!opened()) open();
  printer_->feed(bytes);
}

void PdfSink::finish() {
  if (!opened()) return;
  try {
    // The order matters: the printer hands its last form to the renderer, the renderer writes the
    // rest of the PDF into the file, and only then is the file flushed.
    printer_->finish();
    renderer_->describe(info_);
    renderer_->finish();
    file_->finish();
    // The name may have become a device or a folder while the report was printed.
    refuse_pdf_target(path_);
    file_->put_in_place();
  } catch (const HostError&) {
    drop();
    throw;
  }
  drop();
}

void PdfSink::close(bool whole) {
  if (whole) {
    finish();
  } else {
    discard();
  }
}

void PdfSink::discard() {
  drop();
}

void PdfSink::drop() {
  // Released in the reverse order of creation, because the printer writes to the renderer and the
  // renderer writes to the file.
  printer_.reset();
  renderer_.reset();
  file_.reset();
}

}  // namespace tv
