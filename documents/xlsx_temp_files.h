#ifndef TALLYVANE_DOCUMENTS_XLSX_TEMP_FILES_H_
#define TALLYVANE_DOCUMENTS_XLSX_TEMP_FILES_H_

// The spreadsheet library's temporary files, made by this host so that every write to them is
// checked. The library writes a sheet's rows, and each part of the workbook before it packs it,
// to temporary files; it checks none of those writes and packs what it reads back, so that a
// disk that fills or a file-size limit would leave a workbook with a sheet cut short. It makes
// every such file through its function lxw_tmpfile(), which the program defines in its place
// (the library calls it through the dynamic linker, and the program's own definition comes
// first): while a Scope of an XlsxTempFiles is open on the thread, each is a stream of that set,
// over a file without a name in the set's folder, whose reads and writes go through this host.
// The first failure is kept; after it, or once a signal has come, the streams take no more
// bytes and give none back, so that the library comes to its end at once and the workbook is
// dropped.

#include <cstdio>
#include <set>
#include <string>

namespace tv {

class XlsxTempFiles {
 public:
  // The files are made in `folder` ("" for the current folder).
  explicit XlsxTempFiles(std::string folder);
  // Closes the streams the library left open (it leaves a sheet's when it fails half way).
  ~XlsxTempFiles();
  XlsxTempFiles(const XlsxTempFiles&) = delete;
  XlsxTempFiles& operator=(const XlsxTempFiles&) = delete;

  // While a Scope lives, the temporary files the library makes on this thread are streams of
  // `files`; outside every scope it can make none.
  class Scope {
   public:
    explicit Scope(XlsxTempFiles& files);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    XlsxTempFiles* const previous_;
  };

  // True when `file` is an open stream of this set: the library made it through this host.
  bool owns(const FILE* file) const { return open_.contains(file); }
  // The first failure of a stream as an errno value; 0 while none failed.
  int failure() const { return failure_; }
  // True when a signal stopped the streams.
  bool stopped_by_signal() const { return stopped_by_signal_; }

  // A new stream over a file without a name in the folder; nullptr with errno when none can
  // be made. For lxw_tmpfile().
  FILE* open_stream();

 private:
  struct Stream;
  static ssize_t read_some(void* cookie, char* bytes, size_t size);
  static ssize_t write_all(void* cookie, const char* bytes, size_t size);
  static int seek(void* cookie, off64_t* offset, int whence);
  static int close_stream(void* cookie);

  // True when the streams take no more bytes: a failure, or a signal (noted here as it comes).
  bool stopped();
  void fail(int err);

  const std::string folder_;
  std::set<const FILE*> open_;
  int failure_ = 0;
  bool stopped_by_signal_ = false;
};

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_XLSX_TEMP_FILES_H_
