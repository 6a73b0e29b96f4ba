#ifndef TALLYVANE_RECORDS_RECORD_FILE_H_
#define TALLYVANE_RECORDS_RECORD_FILE_H_

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "host/file_system.h"
#include "records/field_scanner.h"
#include "records/record_format.h"

namespace tv {

// The numbered record files: the books' files opened under file numbers 1 to 20, fixed-length
// records of the record grammar (records/record_format.h) read by record number through the
// field scanner (records/field_scanner.h), or lines read in turn. Every failure is a run-time
// error with its code: "OE" a missing file at a strict open, "EF" the end of file in a strict
// read, "RE" a line feed among the fields of a fixed-length record, "ER" a record too long to
// write, "FU" reading or writing a number that is not open, "CU" closing one that is not open,
// "RI" record number 0 or below, "NF" a file number outside 1 to 20.
//
// A read goes straight to the record's bytes by offset (no stream); sequential reads are
// served from a read-ahead window, random ones read little more than the record. A string keeps
// at most the record length's bytes (a line read sequentially: 64 KiB). Every host read first
// looks for a pending signal and throws HostError when there is one. A number opened for
// sequential reading (or given a record length below 1) cannot be used for record access: "FU".
class RecordFiles {
 public:
  static constexpr int kMaxFiles = 20;

  explicit RecordFiles(FileSystem& fs);
  ~RecordFiles();
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;

  // Each way of opening and reading comes in two calls with fixed contracts: the strict one,
  // for a file the books must hold and a record that must be there, raises "OE" / "EF"; the
  // other answers a missing file or the end of the file with false, for a caller that goes on
  // from there (the opener's drive search, tables that simply end).

  // Opens `name` (a DOS name, optionally with a drive prefix; small letters are looked up as
  // the host file system allows) with record length `record_length`. A missing file: "OE".
  void open(int n, std::string_view name, int record_length);
  // The same, false when the file is missing; any other fault is still its run-time error.
  bool open_if_found(int n, std::string_view name, int record_length);
  // Opens for sequential reading: records are lines ended by CR LF. A missing file: "OE".
  void open_sequential(int n, std::string_view name);

  // Reads the listed fields of record `r` (1-based). The end of file met before the last
  // field has ended: "EF".
  void read(int n, int64_t r, std::initializer_list<Field> fields);
  void read(int n, int64_t r, const Field* fields, size_t count);
  // The same, false at the end of file; the fields read before it keep their new values.
  bool read_or_end(int n, int64_t r, std::initializer_list<Field> fields);
  bool read_or_end(int n, int64_t r, const Field* fields, size_t count);
  // read() for a record read by the hundred thousand (the Master file's accounts): a record
  // of the plain shape that the read window holds whole is read in one pass
  // (records/plain_record.h), any other by the field scanner; the fields, the read's end and
  // its errors are the same as read()'s.
  void read_whole(int n, int64_t r, const Field* fields, size_t count);
  // Sequential reading: the listed fields of the next line (a line feed among them is
  // skipped, so a short line goes on into the next one). Whatever the line holds beyond the
  // last listed field is passed over: the next call starts on the following line. The end of
  // file: "EF".
  void read_next(int n, std::initializer_list<Field> fields);
  // The same, false at the end of file.
  bool read_next_or_end(int n, std::initializer_list<Field> fields);

  // Writes record `r` as the listed values: strings quoted, numbers as field text, commas
  // between, spaces and CR LF up to the record length. The record is written whole at its
  // offset and flushed; a host failure throws HostError and leaves the file as it was.
  // A string holding a double quote or a Ctrl-Z cannot be read back as written: "ER".
  void write(int n, int64_t r, std::initializer_list<Value> values);

  // Takes the exclusive lock of open file `n` against other runs until the lock is dropped,
  // and forgets the bytes read so far: the reads and writes made under it see the file as it
  // stands now. Throws HostError when the host cannot lock it.
  [[nodiscard]] std::unique_ptr<FileLock> lock(int n);

  // Forgets the bytes of open file `n` read ahead so far: the reads after it see the file as it
  // stands then.
  void forget_read_ahead(int n);

  void close(int n);
  void close_all();  // closes 1 to 20, skipping those not open; never fails
  bool is_open(int n) const;
  int record_length(int n) const;
  // How many whole records of its length the open file holds (its size / record length,
  // counting a last partial record too): a bound on what a file can really hold.
  int64_t record_capacity(int n) const;

  // Where a file is looked for on the current drive and drives A to `last_drive`, said when it is
  // found on none (see FileSystem::drives_searched).
  std::string drives_searched(char last_drive) const { return fs_.drives_searched(last_drive); }

  // The record's bytes as they stand, from its first byte to its CR LF or the record length
  // (for the books tool's dump).
  std::string raw_record(int n, int64_t r);

  // Where the last read by record number of open file `n` ended, counted from the record's
  // first byte: at the carriage return after its last field (a comma when the record holds
  // more fields than were read), at the line feed among its fields ("RE"), or where a Ctrl-Z
  // or the file's end cut it ("EF", `stop` 0). For the books tool's check, which finds the
  // records whose line end stands out of its place.
  struct ReadEnd {
    int64_t at = 0;
    char stop = 0;
  };
  ReadEnd last_read_end(int n) const;
  // True when record `r` of open file `n` ends, at its record length, in CR LF: the next
  // record starts at its own place.
  bool line_end_at_record_end(int n, int64_t r);

 private:
  struct OpenFile;
  OpenFile& file_for_io(int n);
  // Reads record `r`'s fields; false at the end of file (the reads' common part). `whole`:
  // a record of the plain shape is read in one pass.
  bool read_record(int n, int64_t r, const Field* fields, size_t count, bool whole = false);

  FileSystem& fs_;
  std::array<std::unique_ptr<OpenFile>, kMaxFiles + 1> files_;
};

}  // namespace tv

#endif  // TALLYVANE_RECORDS_RECORD_FILE_H_
