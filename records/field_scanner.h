#ifndef TALLYVANE_RECORDS_FIELD_SCANNER_H_
#define TALLYVANE_RECORDS_FIELD_SCANNER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/number.h"

namespace tv {

// At most this many characters of a numeric field are kept for its conversion; the rest are
// passed over.
inline constexpr size_t kNumberTextLimit = 50;

// Where one field of a record read goes: a string, a number or an integer, or nowhere (the
// field is read by its rule and dropped).
class Field {
 public:
  enum class Kind { kString, kNumber, kInteger };
  static Field str(std::string& s) { return Field(Kind::kString, &s, nullptr); }
  static Field num(Number& n) { return Field(Kind::kNumber, nullptr, &n); }
  static Field integer(Number& n) { return Field(Kind::kInteger, nullptr, &n); }
  // A numeric field read by the numeric rule, its text kept as the conversion sees it
  // (leading spaces skipped, at most kNumberTextLimit characters) and not converted: for the
  // books tool's check, which converts it with Number::read to say what a report makes of it.
  static Field num_text(std::string& text) { return Field(Kind::kNumber, &text, nullptr); }
  static constexpr Field skip_str() { return Field(Kind::kString, nullptr, nullptr); }
  static constexpr Field skip_num() { return Field(Kind::kNumber, nullptr, nullptr); }

  Kind kind() const { return kind_; }
  // A string field's destination, or a number's kept text (num_text).
  std::string* string_target() const { return s_; }
  Number* number_target() const { return n_; }
  // True when nothing is read into the field.
  bool is_dropped() const { return s_ == nullptr && n_ == nullptr; }

 private:
  constexpr Field(Kind k, std::string* s, Number* n) : kind_(k), s_(s), n_(n) {}
  Kind kind_;
  std::string* s_;
  Number* n_;
};

// Converts a numeric field's text (its leading spaces skipped, at most kNumberTextLimit
// characters) into `field` by the general conversion: Number::parse, Number::parse_integer for
// an integer field, the text itself for num_text.
void convert_number_text(const Field& field, std::string_view text);

// Where the scanner's bytes come from: a record file read by offset, or a byte string.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `count` bytes from `offset` into `into`; the count read, 0 at or past the end.
  virtual size_t read_at(int64_t offset, char* into, size_t count) = 0;
};

// A byte string as a source: the scanner on bytes alone.
class ByteStringSource : public ByteSource {
 public:
  explicit ByteStringSource(std::string_view bytes) : bytes_(bytes) {}
  size_t read_at(int64_t offset, char* into, size_t count) override;

 private:
  std::string_view bytes_;
};

// Read-ahead for sequential access: a run of records is served from one read of this size.
inline constexpr size_t kWindowBytes = size_t{64} * 1024;

// The bytes of a source around the reading position, read by offset. Never more than its
// buffer is held, whatever the source's size.
class ReadWindow {
 public:
  explicit ReadWindow(ByteSource& source) : source_(source) {}

  // Reads up to `want` bytes (at most the buffer) starting at `offset` into the window.
  // Returns the count now held from `offset` (0 at or past the physical end).
  size_t load(int64_t offset, size_t want);
  bool holds(int64_t offset, int64_t count) const {
    return size_ > 0 && offset >= start_ && offset + count <= end_offset();
  }
  const char* data() const { return bytes_.get(); }
  int64_t start() const { return start_; }
  int64_t end_offset() const { return start_ + static_cast<int64_t>(size_); }
  void clear() { size_ = 0; }

 private:
  ByteSource& source_;
  std::unique_ptr<char[]> bytes_;
  int64_t start_ = 0;
  size_t size_ = 0;
};

enum class ScanOutcome { kRead, kEndOfFile, kShortRecord };

// Reads fields one after another from a byte offset by the rules of the record grammar
// (records/record_format.h). A field is read by its rule from where the last one ended, even
// where it runs past the record length; a quoted string takes every byte up to its closing
// quote, except that a line feed is a line feed among the fields wherever it stands, inside
// quotes too. In a fixed-length record a line feed among the fields is a short record; read as
// lines (not fixed-length) it is skipped, so a short line goes on into the next one. A Ctrl-Z or
// the physical end before a field has ended is the end of the file.
//
// A field may run past the window: the scan refills the window from where it stands and goes
// on until the field ends or the file does. A string keeps at most `kept_limit` bytes, the rest
// is passed over: a damaged record whose field runs on through the rest of the file never
// takes more memory than one record. A number keeps at most 50 characters for its conversion.
class FieldScanner {
 public:
  // Starts at `offset`, which the window must hold or be loaded from.
  FieldScanner(ReadWindow& window, int64_t offset, bool fixed_length, size_t kept_limit);

  int64_t position() const { return window_.start() + (cur_ - window_.data()); }
  // The comma or carriage return that ended the last field read.
  char last_stop() const { return last_stop_; }

  // Reads the `count` fields in order up to the first that does not end as a field: runs of
  // dropped fields are passed by their shape (pass()), the others read one by one (read()).
  ScanOutcome read_fields(const Field* fields, size_t count);
  ScanOutcome read(const Field& field);
  // Passes `count` fields that nothing is read into by their shape alone: their bytes are
  // neither converted nor kept. Every field that ends at a comma or a carriage return within
  // the map of the bytes at hand is passed there; the first that meets a line feed, a Ctrl-Z or
  // the map's end, and all after it, are read by their rule as every other field, so a damaged
  // record stops at the same field with the same outcome as a read of every field.
  ScanOutcome pass(const Field* fields, size_t count);
  // Reading as lines: moves past the carriage return that ends the current line.
  void skip_rest_of_line();

 private:
  bool more();
  bool line_feed_is_skipped();
  const char* read_plain_number(const char* p, Number* target) const;
  ScanOutcome read_number(const Field& field);
  ScanOutcome read_number_across(const Field& field);
  ScanOutcome read_string(std::string* target);
  ScanOutcome read_quoted(std::string* target);
  ScanOutcome collect_unquoted(std::string* target);
  void keep(std::string* target, const char* from, const char* to) const;
  template <typename Finder>
  ScanOutcome collect_up_to(std::string* target, Finder find);

  ReadWindow& window_;
  const bool fixed_length_;
  const size_t kept_limit_;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  char last_stop_ = 0;
};

}  // namespace tv

#endif  // TALLYVANE_RECORDS_FIELD_SCANNER_H_
