#ifndef TALLYVANE_HOST_TEMP_FILE_H_
#define TALLYVANE_HOST_TEMP_FILE_H_

// A document that replaces its FILE (a PDF, an exported workbook or CSV file) is written to a
// temporary file in FILE's folder and takes FILE's place by a rename only when it is whole, so
// that a run cut short leaves an earlier FILE as it was and nothing beside it.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "host/byte_sink.h"
#include "host/file_sharing.h"

namespace tv {

// Throws HostError ("cannot write WHAT PATH: it is a folder" or "...: it is not a regular
// file") when `path` exists and is not a regular file or a symbolic link to one: a folder, a
// device such as /dev/null, a FIFO. Such a name would be replaced by a regular file. A missing
// `path` (or a link to nothing yet) is no fault. `what` names the document: "the PDF".
void refuse_replaced_target(const std::string& path, std::string_view what);

// Throws HostError when a document could not take `path`'s place by a rename: its folder is
// missing or is no folder, the user may not make files in it (its permissions, a read-only file
// system), or it is a folder where only a file's owner may replace the file (the sticky bit, as
// on /tmp) and `path` is another user's. `what` names the document: "the export". Checked
// before the first question, so that a run does not find it only when the report is done.
void refuse_unreplaceable_target(const std::string& path, std::string_view what);

// A file without a name in `folder` ("" for the current folder), open for reading and writing,
// that vanishes with its last descriptor however the process ends (where the file system makes
// no files without names, a named one removed at once). Returns its descriptor, or -1 with errno.
int open_scratch_file(const std::string& folder);

// The temporary file a document is written to before it takes its target's place: a file
// without a name in the target's folder while it is written, which vanishes with the process
// however the process ends, given a name only when put_in_place() renames it over the target
// (a named ".FILE.XXXXXX" where the folder's file system cannot make files without names).
// Destroyed before put_in_place(), it leaves nothing behind. Every failure throws HostError
// naming `what` and the target. The file gets the mode `sharing` asks for.
class TempFile : public ByteSink {
 public:
  // The default size of the buffer in which the bytes written leave for the disk.
  static constexpr size_t kDefaultBuffer = size_t{1} << 20;

  TempFile(std::string target, std::string what, size_t buffer = kDefaultBuffer,
           FileSharing sharing = FileSharing::kUmask);
  ~TempFile() override;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void write(std::string_view bytes) override;
  // A path through which another writer (one that opens files by name) reaches this same file.
  // Valid while this file is open.
  std::string reopen_path() const;
  // Everything written is on the disk.
  void finish();
  // Gives the finished file a name beside the target, closes it and renames it over the target.
  void put_in_place() { put_in_place(target_); }
  // The same, over `target` instead: a file in the same folder as the target.
  void put_in_place(const std::string& target);
  const std::string& target() const { return target_; }

 private:
  int open_named(FileSharing sharing);
  void link_unnamed();
  [[noreturn]] void fail(int err) const;
  void drop_name();

  const std::string target_;
  const std::string what_;
  const std::unique_ptr<char[]> buffer_;  // outlives the stream: declared before it
  FILE* file_ = nullptr;
  std::string name_;  // the file's name while it has one, removed when it is dropped
};

}  // namespace tv

#endif  // TALLYVANE_HOST_TEMP_FILE_H_
