/*
 * Writes the PDF printer's output to a hidden temporary file beside the target, then renames that
 * file into place once the report is finished. On the first non-empty write, PdfSink builds
 * TempFile, then PdfRenderer, then FormsPrinter. Bytes enter at the printer, and finish() closes
 * the three in that same order before the rename. A HostError on the way drops all three and
 * unlinks the temporary file, so the target is replaced only by a complete PDF.
 */
#include "framework/host/pdf_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "framework/error.h"
#include "framework/host/interrupt.h"

namespace tv {
namespace {

// The PDF leaves for the disk in large pieces.
constexpr size_t kPdfBuffer = size_t{1} << 20;

// The folder part of `path` with its slash ("" for the current folder) and the name part.
std::pair<std::string, std::string> split_path(const std::string& path) {
  // "out/r.pdf" gives "out/" and "r.pdf", so the temporary name is "out/.r.pdf.XXXXXX" in the same
  // folder.
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

// The temporary file the PDF is written to before it takes FILE's place.
class PdfSink::TempFile : public ByteSink {
 public:
  TempFile(int fd, std::string target) : target_(std::move(target)), file_(::fdopen(fd, "w")) {
    // Nothing else owns the descriptor yet, so it is closed here. fail() then throws out of the
    // constructor, and the destructor never runs.
    if (file_ == nullptr) {
      const int err = errno;
      ::close(fd);
      fail(err);
    }
    std::setvbuf(file_, nullptr, _IOFBF, kPdfBuffer);
  }
  ~TempFile() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
  }
  // Everything on the disk, the file closed.
  void finish() override {
    // file_ is cleared first, so the destructor cannot close the stream again if fail() throws.
    // The first errno from flush, fsync or close is the one reported.
    FILE* const file = std::exchange(file_, nullptr);
    int err = 0;
    if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) err = errno;
    if (std::fclose(file) != 0 && err == 0) err = errno;
    if (err != 0) fail(err);
  }

 private:
  [[noreturn]] void fail(int err) const {
    throw HostError("cannot write the PDF " + target_ + ": " + std::strerror(err));
  }

  const std::string target_;
  FILE* file_;
};

PdfSink::PdfSink(std::string path, PdfLook look) : path_(std::move(path)), look_(look) {}

PdfSink::~PdfSink() {
  drop();
}

void PdfSink::open() {
  if (path_.empty()) {
    throw HostError("the printer target \"" + std::string(kPdfTargetPrefix) + "\" names no file");
  }
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw HostError("cannot write the PDF " + path_ + ": it is a folder");
  }
  const auto [folder, name] = split_path(path_);
  temp_path_ = folder + "." + name + ".XXXXXX";
  const int fd = ::mkostemp(temp_path_.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    temp_path_.clear();
    throw HostError("cannot write the PDF " + path_ + ": " + std::strerror(err));
  }
  // The finished PDF gets the permissions of any new file, not the temporary file's own.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  file_ = std::make_unique<TempFile>(fd, path_);
  // If the renderer throws while being set up, drop() closes and unlinks the temporary file before
  // the error goes on.
  try {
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
    printer_->finish();
    renderer_->finish();
    file_->finish();
  } catch (const HostError&) {
    drop();
    throw;
  }
  printer_.reset();
  renderer_.reset();
  file_.reset();
  // If the rename fails, the temporary file is removed and any earlier file at path_ stays as it
  // was.
  if (::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
    throw HostError("cannot put the PDF in place as " + path_ + ": " + std::strerror(err));
  }
  temp_path_.clear();
}

void PdfSink::discard() {
  drop();
}

void PdfSink::drop() {
  printer_.reset();
  renderer_.reset();
  file_.reset();
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

}  // namespace tv
