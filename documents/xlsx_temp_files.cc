#include "documents/xlsx_temp_files.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <utility>

#include "host/interrupt.h"
#include "host/temp_file.h"

namespace tv {
namespace {

// The set whose Scope is open on this thread: lxw_tmpfile() has no other way to learn it.
thread_local XlsxTempFiles* g_current = nullptr;

}  // namespace

struct XlsxTempFiles::Stream {
  XlsxTempFiles* files;
  int fd;
  FILE* file = nullptr;
};

XlsxTempFiles::XlsxTempFiles(std::string folder) : folder_(std::move(folder)) {}

XlsxTempFiles::~XlsxTempFiles() {
  while (!open_.empty()) std::fclose(const_cast<FILE*>(*open_.begin()));
}

XlsxTempFiles::Scope::Scope(XlsxTempFiles& files) : previous_(std::exchange(g_current, &files)) {}

XlsxTempFiles::Scope::~Scope() {
  g_current = previous_;
}

bool XlsxTempFiles::stopped() {
  if (failure_ == 0 && interrupted()) {
    stopped_by_signal_ = true;
    failure_ = EINTR;
  }
  return failure_ != 0;
}

void XlsxTempFiles::fail(int err) {
  if (failure_ == 0) failure_ = err != 0 ? err : EIO;
}

FILE* XlsxTempFiles::open_stream() {
  const int fd = open_scratch_file(folder_);
  if (fd < 0) {
    fail(errno);
    return nullptr;
  }
  auto* stream = new Stream{this, fd};
  const cookie_io_functions_t calls{read_some, write_all, seek, close_stream};
  stream->file = ::fopencookie(stream, "w+", calls);
  if (stream->file == nullptr) {
    const int err = errno;
    ::close(fd);
    delete stream;
    fail(err);
    errno = err;
    return nullptr;
  }
  open_.insert(stream->file);
  return stream->file;
}

// A read that fails, or one after the streams stopped, is the end of the file: the library
// packs what it has and comes to its end without a word, and the workbook is dropped.
ssize_t XlsxTempFiles::read_some(void* cookie, char* bytes, size_t size) {
  Stream& s = *static_cast<Stream*>(cookie);
  for (;;) {
    if (s.files->stopped()) return 0;
    const ssize_t n = ::read(s.fd, bytes, size);
    if (n >= 0) return n;
    if (errno != EINTR) {
      s.files->fail(errno);
      return 0;
    }
  }
}

// Every byte goes to the disk, or the first failure is kept; the library is told the bytes went
// either way, since it would not look.
ssize_t XlsxTempFiles::write_all(void* cookie, const char* bytes, size_t size) {
  Stream& s = *static_cast<Stream*>(cookie);
  for (size_t done = 0; done < size && !s.files->stopped();) {
    const ssize_t n = ::write(s.fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      s.files->fail(n == 0 ? EIO : errno);
    }
  }
  return static_cast<ssize_t>(size);
}

int XlsxTempFiles::seek(void* cookie, off64_t* offset, int whence) {
  Stream& s = *static_cast<Stream*>(cookie);
  const off64_t at = ::lseek64(s.fd, *offset, whence);
  if (at < 0) {
    s.files->fail(errno);
    return -1;
  }
  *offset = at;
  return 0;
}

// The file is gone with its descriptor; what it held was read back before, so a failure here
// loses nothing.
int XlsxTempFiles::close_stream(void* cookie) {
  auto* s = static_cast<Stream*>(cookie);
  s->files->open_.erase(s->file);
  ::close(s->fd);
  delete s;
  return 0;
}

}  // namespace tv

// The library's maker of temporary files, in place of its own (see xlsx_temp_files.h). Outside
// a workbook of this program's it makes none, so that no file escapes the checks.
extern "C" FILE* lxw_tmpfile(char* /*tmpdir*/) {
  if (tv::g_current == nullptr) {
    errno = EPERM;
    return nullptr;
  }
  return tv::g_current->open_stream();
}
