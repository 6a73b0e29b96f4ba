#include "records/record_file.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/error.h"
#include "base/text.h"
#include "host/interrupt.h"
#include "records/plain_record.h"

namespace tv {
namespace {

using grammar::kCarriageReturn;
using grammar::kLineFeed;

// A record read out of order takes its own length and this little more, so that a record's
// line end and a field running a little past it come with the same read.
constexpr size_t kRandomSlack = 64;
// A line read sequentially has no record length: each of its strings keeps at most this many
// bytes.
constexpr size_t kLineKeptLimit = kWindowBytes;

// An open file as the scanner's source. Every read first looks for a pending signal: a field
// scanned across a long damaged stretch of a file loads a window every 64 KiB, so Ctrl-C or
// SIGTERM ends even such a read promptly.
class FileBytes : public ByteSource {
 public:
  explicit FileBytes(RandomAccessFile& file) : file_(file) {}
  size_t read_at(int64_t offset, char* into, size_t count) override {
    throw_if_interrupted();
    return file_.read_at(offset, into, count);
  }

 private:
  RandomAccessFile& file_;
};

void check_number(int n) {
  if (n < 1 || n > RecordFiles::kMaxFiles) raise_error("NF");
}

}  // namespace

struct RecordFiles::OpenFile {
  OpenFile(std::unique_ptr<RandomAccessFile> f, std::string file_name, int length)
      : file(std::move(f)),
        name(std::move(file_name)),
        record_length(length),
        bytes(*file),
        window(bytes),
        aside(bytes) {}

  // The byte offset of record `r`, or -1 when it lies beyond any file.
  int64_t offset_of(int64_t r) const {
    if (r - 1 > (std::numeric_limits<int64_t>::max() - record_length) / record_length) return -1;
    return (r - 1) * record_length;
  }

  std::unique_ptr<RandomAccessFile> file;
  const std::string name;
  const int record_length;  // 0 when opened for sequential reading
  FileBytes bytes;
  // The read-ahead of a run of records, and a record read out of the run: a pass in key order
  // over a file mostly in that order reads a far record aside and goes on in its run's window.
  ReadWindow window;
  ReadWindow aside;
  int64_t last_record_offset = -1;  // where the last record read began, to spot a run
  int64_t run_offset = -1;          // where the last record read from the run's window began
  ReadEnd last_end;                 // where that read ended
  int64_t next_line_offset = 0;     // sequential reading
};

RecordFiles::RecordFiles(FileSystem& fs) : fs_(fs) {}

RecordFiles::~RecordFiles() = default;

void RecordFiles::open(int n, std::string_view name, int record_length) {
  if (!open_if_found(n, name, record_length)) raise_error("OE");
}

bool RecordFiles::open_if_found(int n, std::string_view name, int record_length) {
  check_number(n);
  if (record_length < 1) raise_error("FU");
  // A number still open from an earlier use is given up for the new file.
  files_[static_cast<size_t>(n)].reset();
  const std::string dos_name = upper_case(name);
  std::unique_ptr<RandomAccessFile> file = fs_.open(dos_name);
  if (!file) return false;
  files_[static_cast<size_t>(n)] =
      std::make_unique<OpenFile>(std::move(file), dos_name, record_length);
  return true;
}

void RecordFiles::open_sequential(int n, std::string_view name) {
  check_number(n);
  files_[static_cast<size_t>(n)].reset();
  const std::string dos_name = upper_case(name);
  std::unique_ptr<RandomAccessFile> file = fs_.open(dos_name);
  if (!file) raise_error("OE");
  files_[static_cast<size_t>(n)] = std::make_unique<OpenFile>(std::move(file), dos_name, 0);
}

RecordFiles::OpenFile& RecordFiles::file_for_io(int n) {
  check_number(n);
  OpenFile* f = files_[static_cast<size_t>(n)].get();
  if (f == nullptr) raise_error("FU");
  return *f;
}

void RecordFiles::read(int n, int64_t r, std::initializer_list<Field> fields) {
  read(n, r, fields.begin(), fields.size());
}

void RecordFiles::read(int n, int64_t r, const Field* fields, size_t count) {
  if (!read_record(n, r, fields, count)) raise_error("EF");
}

void RecordFiles::read_whole(int n, int64_t r, const Field* fields, size_t count) {
  if (!read_record(n, r, fields, count, true)) raise_error("EF");
}

bool RecordFiles::read_or_end(int n, int64_t r, std::initializer_list<Field> fields) {
  return read_record(n, r, fields.begin(), fields.size());
}

bool RecordFiles::read_or_end(int n, int64_t r, const Field* fields, size_t count) {
  return read_record(n, r, fields, count);
}

bool RecordFiles::read_record(int n, int64_t r, const Field* fields, size_t count, bool whole) {
  OpenFile& f = file_for_io(n);
  if (f.record_length == 0) raise_error("FU");
  if (r < 1) raise_error("RI");
  const int64_t offset = f.offset_of(r);
  ScanOutcome outcome = ScanOutcome::kEndOfFile;
  f.last_end = ReadEnd{};
  if (offset >= 0) {
    const int64_t length = f.record_length;
    ReadWindow* window = &f.window;
    if (f.window.holds(offset, length)) {
      f.run_offset = offset;
    } else if (f.aside.holds(offset, length)) {
      window = &f.aside;
    } else if ((f.last_record_offset >= 0 && offset == f.last_record_offset + length) ||
               (f.run_offset >= 0 && offset == f.run_offset + length)) {
      // The next record after the last one read, or after the run's last: read ahead.
      f.window.load(offset, kWindowBytes);
      f.run_offset = offset;
    } else {
      // Out of any run: only about the record, aside, the run's window kept.
      f.aside.load(offset, static_cast<size_t>(length) + kRandomSlack);
      window = &f.aside;
    }
    f.last_record_offset = offset;
    if (whole && window->holds(offset, length)) {
      const char* const bytes = window->data() + (offset - window->start());
      const auto ends = read_plain_record(bytes, static_cast<size_t>(length), fields, count,
                                          static_cast<size_t>(length));
      if (ends) {
        f.last_end = {static_cast<int64_t>(ends->at), ends->stop};
        return true;
      }
    }
    FieldScanner scanner(*window, offset, true, static_cast<size_t>(length));
    outcome = scanner.read_fields(fields, count);
    // A read ends past its stop, or at the line feed or end that cut it.
    const bool read = outcome == ScanOutcome::kRead;
    f.last_end = {scanner.position() - offset - (read ? 1 : 0),
                  read                                   ? scanner.last_stop()
                  : outcome == ScanOutcome::kShortRecord ? kLineFeed
                                                         : '\0'};
  }
  if (outcome == ScanOutcome::kShortRecord) raise_error("RE");
  return outcome != ScanOutcome::kEndOfFile;
}

void RecordFiles::read_next(int n, std::initializer_list<Field> fields) {
  if (!read_next_or_end(n, fields)) raise_error("EF");
}

bool RecordFiles::read_next_or_end(int n, std::initializer_list<Field> fields) {
  OpenFile& f = file_for_io(n);
  const int64_t offset = f.next_line_offset;
  if (!f.window.holds(offset, 1)) f.window.load(offset, kWindowBytes);
  FieldScanner scanner(f.window, offset, false, kLineKeptLimit);
  ScanOutcome outcome = ScanOutcome::kRead;
  for (const Field& field : fields) {
    outcome = scanner.read(field);
    if (outcome != ScanOutcome::kRead) break;
  }
  // The next read starts on the next line, whatever fields this one left unread.
  if (outcome == ScanOutcome::kRead && fields.size() > 0 &&
      scanner.last_stop() != kCarriageReturn) {
    scanner.skip_rest_of_line();
  }
  f.next_line_offset = scanner.position();
  return outcome != ScanOutcome::kEndOfFile;
}

void RecordFiles::write(int n, int64_t r, std::initializer_list<Value> values) {
  OpenFile& f = file_for_io(n);
  if (f.record_length == 0) raise_error("FU");
  if (r < 1) raise_error("RI");
  const std::string bytes = format_record(values, f.record_length);
  const int64_t offset = f.offset_of(r);
  std::string why;
  if (offset < 0 || !f.file->write_at(offset, bytes, &why)) {
    if (offset < 0) why = "record number beyond any file";
    throw HostError("cannot write record " + std::to_string(r) + " of " + f.name + ": " + why);
  }
  f.window.clear();
  f.aside.clear();
}

std::unique_ptr<FileLock> RecordFiles::lock(int n) {
  OpenFile& f = file_for_io(n);
  std::unique_ptr<FileLock> held = f.file->lock_exclusive();
  forget_read_ahead(n);
  return held;
}

void RecordFiles::forget_read_ahead(int n) {
  OpenFile& f = file_for_io(n);
  f.window.clear();
  f.aside.clear();
  f.last_record_offset = -1;
  f.run_offset = -1;
}

void RecordFiles::close(int n) {
  check_number(n);
  if (!files_[static_cast<size_t>(n)]) raise_error("CU");
  files_[static_cast<size_t>(n)].reset();
}

void RecordFiles::close_all() {
  for (int n = 1; n <= kMaxFiles; ++n) {
    files_[static_cast<size_t>(n)].reset();
  }
}

bool RecordFiles::is_open(int n) const {
  return n >= 1 && n <= kMaxFiles && files_[static_cast<size_t>(n)] != nullptr;
}

int RecordFiles::record_length(int n) const {
  check_number(n);
  if (!files_[static_cast<size_t>(n)]) raise_error("FU");
  return files_[static_cast<size_t>(n)]->record_length;
}

int64_t RecordFiles::record_capacity(int n) const {
  check_number(n);
  const OpenFile* f = files_[static_cast<size_t>(n)].get();
  if (f == nullptr) raise_error("FU");
  if (f->record_length == 0) return 0;
  const int64_t size = f->file->size();
  return (size + f->record_length - 1) / f->record_length;
}

RecordFiles::ReadEnd RecordFiles::last_read_end(int n) const {
  check_number(n);
  const OpenFile* f = files_[static_cast<size_t>(n)].get();
  return f == nullptr ? ReadEnd{} : f->last_end;
}

bool RecordFiles::line_end_at_record_end(int n, int64_t r) {
  OpenFile& f = file_for_io(n);
  if (f.record_length < 2 || r < 1) return false;
  const int64_t offset = f.offset_of(r);
  if (offset < 0) return false;
  std::array<char, 2> end{};
  return f.file->read_at(offset + f.record_length - 2, end.data(), end.size()) == end.size() &&
         end[0] == kCarriageReturn && end[1] == kLineFeed;
}

std::string RecordFiles::raw_record(int n, int64_t r) {
  OpenFile& f = file_for_io(n);
  if (f.record_length == 0) raise_error("FU");
  if (r < 1) raise_error("RI");
  const int64_t offset = f.offset_of(r);
  if (offset < 0) return "";
  std::string bytes(static_cast<size_t>(f.record_length), '\0');
  bytes.resize(f.file->read_at(offset, bytes.data(), bytes.size()));
  if (const size_t cr = bytes.find(kCarriageReturn); cr != std::string::npos) bytes.resize(cr);
  return bytes;
}

}  // namespace tv
