#include "framework/record_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/error.h"
#include "framework/host/interrupt.h"
#include "framework/text.h"

namespace tv {
namespace {

// Read-ahead for sequential access: a run of records is served from one host read.
constexpr size_t kWindowBytes = size_t{64} * 1024;
// A record read out of order takes its own length and this little more, so that a record's
// line end and a field running a little past it come with the same read.
constexpr size_t kRandomSlack = 64;
// A line read sequentially has no record length: each of its strings keeps at most this many
// bytes.
constexpr size_t kLineKeptLimit = kWindowBytes;
// At most this many characters of a numeric field are kept for the conversion.
constexpr size_t kNumberTextLimit = 50;

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFileMark = '\x1A';  // Ctrl-Z

// The bytes that end or interrupt the plain run of a field.
constexpr std::array<bool, 256> make_stop_table() {
  std::array<bool, 256> t{};
  t[static_cast<unsigned char>(kComma)] = true;
  t[static_cast<unsigned char>(kCarriageReturn)] = true;
  t[static_cast<unsigned char>(kLineFeed)] = true;
  t[static_cast<unsigned char>(kEndOfFileMark)] = true;
  return t;
}
constexpr std::array<bool, 256> kFieldStop = make_stop_table();

bool stops_field(char c) {
  return kFieldStop[static_cast<unsigned char>(c)];
}

// True when one of the eight bytes of `word` is one of `Bytes`.
template <char... Bytes>
bool word_holds(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  const auto holds = [word](char c) {
    const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
    return ((x - kOnes) & ~x & kHighs) != 0;
  };
  return (holds(Bytes) || ...);
}

// The first byte from `p` on that is one of `Bytes`, or `end`. The bytes between are passed
// eight at a time: the spaces that pad a record's last field, and the long runs of a damaged
// record (a file cut back and grown again holds nothing but NUL bytes) alike.
template <char... Bytes>
const char* find_first(const char* p, const char* end) {
  while (end - p >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    if (word_holds<Bytes...>(word)) break;
    p += 8;
  }
  while (p < end && ((*p != Bytes) && ...)) ++p;
  return p;
}

// The first byte from `p` on that ends or interrupts an unquoted field, or `end`.
const char* find_stop(const char* p, const char* end) {
  return find_first<kComma, kCarriageReturn, kLineFeed, kEndOfFileMark>(p, end);
}

// The first byte from `p` on that ends or interrupts a quoted string, or `end`.
const char* find_quoted_stop(const char* p, const char* end) {
  return find_first<kQuote, kLineFeed, kEndOfFileMark>(p, end);
}

// Fields nothing is read into are passed by their shape: the bytes that can end, interrupt or
// quote a field are found 64 at a time, one bit a byte.
constexpr size_t kShapeWord = 64;

constexpr std::array<bool, 256> make_shape_table() {
  std::array<bool, 256> t = make_stop_table();
  t[static_cast<unsigned char>(kQuote)] = true;
  return t;
}
constexpr std::array<bool, 256> kShapeMark = make_shape_table();

// The shape marks of the `count` bytes from `p` (at most 64), bit i for byte i.
uint64_t shape_bits(const char* p, size_t count) {
#if defined(__SSE2__)
  if (count == kShapeWord) {
    uint64_t bits = 0;
    for (size_t k = 0; k < kShapeWord; k += 16) {
      __m128i v;
      std::memcpy(&v, p + k, sizeof v);
      __m128i m = _mm_cmpeq_epi8(v, _mm_set1_epi8(kComma));
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(kQuote)));
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(kCarriageReturn)));
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(kLineFeed)));
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(kEndOfFileMark)));
      bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m))) << k;
    }
    return bits;
  }
#endif
  uint64_t bits = 0;
  for (size_t i = 0; i < count; ++i) {
    if (kShapeMark[static_cast<unsigned char>(p[i])]) bits |= uint64_t{1} << i;
  }
  return bits;
}

// The bytes of one open file around the reading position, read by offset. Never more than
// its buffer is held, whatever the file's size. Every load first looks for a pending signal:
// a field scanned across a long damaged stretch of a file loads a window every 64 KiB, so
// Ctrl-C or SIGTERM ends even such a read promptly.
class Window {
 public:
  explicit Window(RandomAccessFile& file) : file_(file) {}

  // Reads up to `want` bytes (at most the buffer) starting at `offset` into the window.
  // Returns the count now held from `offset` (0 at or past the physical end).
  size_t load(int64_t offset, size_t want) {
    throw_if_interrupted();
    if (!bytes_) bytes_ = std::make_unique<char[]>(kWindowBytes);
    size_ = 0;  // stays empty if the read throws
    start_ = offset;
    size_ = file_.read_at(offset, bytes_.get(), std::min(want, kWindowBytes));
    return size_;
  }
  bool holds(int64_t offset, int64_t count) const {
    return size_ > 0 && offset >= start_ && offset + count <= end_offset();
  }
  const char* data() const { return bytes_.get(); }
  int64_t start() const { return start_; }
  int64_t end_offset() const { return start_ + static_cast<int64_t>(size_); }
  void clear() { size_ = 0; }

 private:
  RandomAccessFile& file_;
  std::unique_ptr<char[]> bytes_;
  int64_t start_ = 0;
  size_t size_ = 0;
};

enum class Outcome { kRead, kEndOfFile, kShortRecord };

// Reads fields one after another from a byte offset by the rules of the record format. A
// field may run past the record and past the window: the scan refills the window from where
// it stands and goes on until the field ends or the file does. A string keeps at most
// `kept_limit` bytes, the rest is passed over: a damaged record whose field runs on through
// the rest of the file never takes more memory than one record.
class FieldScanner {
 public:
  FieldScanner(Window& window, int64_t offset, bool fixed_length, size_t kept_limit)
      : window_(window), fixed_length_(fixed_length), kept_limit_(kept_limit) {
    cur_ = window_.data() + (offset - window_.start());
    end_ = window_.data() + (window_.end_offset() - window_.start());
  }

  int64_t position() const { return window_.start() + (cur_ - window_.data()); }
  // The comma or carriage return that ended the last field read.
  char last_stop() const { return last_stop_; }

  Outcome read(const Field& field) {
    if (field.kind() == Field::Kind::kString) return read_string(field.string_target());
    return read_number(field);
  }

  // Passes `count` fields that nothing is read into by their shape alone: their bytes are
  // neither converted nor kept. Every field that ends at a comma or a carriage return within
  // the map of the bytes at hand is passed there; the first that meets a line feed, a Ctrl-Z or
  // the map's end, and all after it, are read by their rule as every other field, so a damaged
  // record stops at the same field with the same outcome as a read of every field.
  Outcome pass(const Field* fields, size_t count) {
    const char* const base = cur_;
    const auto span = static_cast<size_t>(end_ - cur_);
    size_t at = 0;  // where the field being passed starts
    size_t passed = 0;
    // A string opened by a quote runs to its closing quote (commas and carriage returns inside
    // are text); a quote anywhere else is an ordinary byte, in a number too.
    const auto opens_quote = [&] {
      return at < span && fields[passed].kind() == Field::Kind::kString && base[at] == kQuote;
    };
    bool quoted = opens_quote();
    // The marks are visited in order, 64 bytes at a time, up to the window's end or the first
    // line feed or Ctrl-Z; the field that meets one is read by its rule from where it starts.
    bool interrupted = false;
    for (size_t word_at = 0; word_at < span && passed < count && !interrupted;
         word_at += kShapeWord) {
      for (uint64_t bits = shape_bits(base + word_at, std::min(kShapeWord, span - word_at));
           bits != 0 && passed < count; bits &= bits - 1) {
        const size_t p = word_at + static_cast<size_t>(std::countr_zero(bits));
        const char c = base[p];
        if (quoted) {
          if (c == kQuote && p > at) quoted = false;  // the closing quote
          if (c != kLineFeed && c != kEndOfFileMark) continue;
        } else if (c == kQuote) {
          continue;
        }
        if (c != kComma && c != kCarriageReturn) {
          interrupted = true;
          break;
        }
        last_stop_ = c;
        at = p + 1;
        ++passed;
        if (passed < count) quoted = opens_quote();
      }
    }
    cur_ += at;
    Outcome outcome = Outcome::kRead;
    for (; passed < count && outcome == Outcome::kRead; ++passed) outcome = read(fields[passed]);
    return outcome;
  }

  // Sequential reading: moves past the carriage return that ends the current line.
  void skip_rest_of_line() {
    while (more()) {
      const char* p = static_cast<const char*>(
          std::memchr(cur_, kCarriageReturn, static_cast<size_t>(end_ - cur_)));
      const char* mark = static_cast<const char*>(
          std::memchr(cur_, kEndOfFileMark, static_cast<size_t>((p != nullptr ? p : end_) - cur_)));
      if (mark != nullptr) {
        cur_ = mark;  // the next read meets the end of file here
        return;
      }
      if (p != nullptr) {
        cur_ = p + 1;
        return;
      }
      cur_ = end_;
    }
  }

 private:
  // True when a byte is at hand, refilling the window from the current position if needed;
  // false at the physical end of the file.
  bool more() {
    if (cur_ < end_) return true;
    const int64_t at = position();
    const size_t got = window_.load(at, kWindowBytes);
    cur_ = window_.data();
    end_ = cur_ + got;
    return got > 0;
  }

  // The byte at the current position is a line feed among the fields: a short fixed-length
  // record, or, in sequential reading, the end of a line that is skipped.
  bool line_feed_is_skipped() {
    if (fixed_length_) return false;
    ++cur_;
    return true;
  }

  Outcome read_number(const Field& field) {
    // Nearly every numeric field lies whole in the window: it is converted where it stands.
    const char* p = cur_;
    while (p < end_ && *p == ' ') ++p;
    const char* const start = p;
    while (p < end_ && !stops_field(*p)) ++p;
    if (p < end_ && (*p == kComma || *p == kCarriageReturn)) {
      last_stop_ = *p;
      cur_ = p + 1;
      convert(field,
              std::string_view(start, std::min(static_cast<size_t>(p - start), kNumberTextLimit)));
      return Outcome::kRead;
    }
    return read_number_across(field);
  }

  static void convert(const Field& field, std::string_view text) {
    if (std::string* kept = field.string_target(); kept != nullptr) kept->assign(text);
    if (Number* target = field.number_target(); target != nullptr) {
      *target =
          field.kind() == Field::Kind::kInteger ? Number::parse_integer(text) : Number::parse(text);
    }
  }

  // A numeric field that runs past the window, or meets a line feed, a Ctrl-Z or the end of
  // the file.
  Outcome read_number_across(const Field& field) {
    for (;;) {
      if (!more()) return Outcome::kEndOfFile;
      if (*cur_ != ' ') break;
      ++cur_;
    }
    char kept[kNumberTextLimit];
    size_t kept_count = 0;
    std::string_view text;
    for (;;) {
      if (!more()) return Outcome::kEndOfFile;
      const char* p = find_stop(cur_, end_);
      if (p < end_ && kept_count == 0 && (*p == kComma || *p == kCarriageReturn)) {
        // The whole field lies in the window: convert it where it stands.
        text = std::string_view(cur_, std::min(static_cast<size_t>(p - cur_), kNumberTextLimit));
        last_stop_ = *p;
        cur_ = p + 1;
        break;
      }
      const size_t take = std::min(static_cast<size_t>(p - cur_), kNumberTextLimit - kept_count);
      std::memcpy(kept + kept_count, cur_, take);
      kept_count += take;
      cur_ = p;
      if (p == end_) continue;
      if (*p == kEndOfFileMark) return Outcome::kEndOfFile;
      if (*p == kLineFeed) {
        if (!line_feed_is_skipped()) return Outcome::kShortRecord;
        continue;
      }
      text = std::string_view(kept, kept_count);
      last_stop_ = *p;
      ++cur_;
      break;
    }
    convert(field, text);
    return Outcome::kRead;
  }

  Outcome read_string(std::string* target) {
    // Nearly every string field is quoted, lies whole in the window and is followed at once by
    // its comma or carriage return: it is taken in one pass.
    if (cur_ < end_ && *cur_ == kQuote) {
      const char* q = find_quoted_stop(cur_ + 1, end_);
      if (end_ - q >= 2 && *q == kQuote && (q[1] == kComma || q[1] == kCarriageReturn)) {
        if (target != nullptr) {
          target->clear();
          keep(target, cur_ + 1, q);
        }
        last_stop_ = q[1];
        cur_ = q + 2;
        return Outcome::kRead;
      }
    }
    if (target != nullptr) target->clear();
    for (;;) {
      if (!more()) return Outcome::kEndOfFile;
      if (*cur_ == kEndOfFileMark) return Outcome::kEndOfFile;
      if (*cur_ != kLineFeed) break;
      if (!line_feed_is_skipped()) return Outcome::kShortRecord;
    }
    if (*cur_ == kQuote) {
      ++cur_;
      const Outcome quoted = read_quoted(target);
      if (quoted != Outcome::kRead) return quoted;
      return collect_unquoted(nullptr);  // whatever stands between the quote and the comma
    }
    return collect_unquoted(target);
  }

  // Every byte up to the closing quote, carriage returns included; the quote is consumed. A
  // line feed is a line feed among the fields even inside quotes: a string whose closing quote
  // is missing ends at its record's end, as a short record, and never swallows the records
  // after it.
  Outcome read_quoted(std::string* target) { return collect_up_to(target, find_quoted_stop); }

  // Bytes up to the next comma or carriage return, which is consumed.
  Outcome collect_unquoted(std::string* target) {
    const Outcome outcome = collect_up_to(target, find_stop);
    if (outcome == Outcome::kRead) last_stop_ = cur_[-1];
    return outcome;
  }

  // Adds the bytes from `from` to `to` to `target` (when there is one) as far as the kept
  // limit allows.
  void keep(std::string* target, const char* from, const char* to) const {
    if (target == nullptr || target->size() >= kept_limit_) return;
    const size_t room = kept_limit_ - target->size();
    target->append(from, std::min(static_cast<size_t>(to - from), room));
  }

  // Keeps the bytes up to the stop `find` names and consumes the stop. A Ctrl-Z is the end of
  // the file; a line feed is a short record, or skipped in a sequential read.
  template <typename Finder>
  Outcome collect_up_to(std::string* target, Finder find) {
    for (;;) {
      if (!more()) return Outcome::kEndOfFile;
      const char* p = find(cur_, end_);
      keep(target, cur_, p);
      cur_ = p;
      if (p == end_) continue;
      if (*p == kEndOfFileMark) return Outcome::kEndOfFile;
      if (*p == kLineFeed) {
        if (!line_feed_is_skipped()) return Outcome::kShortRecord;
        continue;
      }
      ++cur_;
      return Outcome::kRead;
    }
  }

  Window& window_;
  const bool fixed_length_;
  const size_t kept_limit_;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  char last_stop_ = 0;
};

template <typename Values>
std::string format_values(const Values& values, int record_length) {
  std::string text;
  bool first = true;
  for (const Value& v : values) {
    if (!first) text += kComma;
    first = false;
    if (v.is_string()) {
      // There is no escape for a quote in a string field, a line feed would end the record
      // and a Ctrl-Z the file when read back: such a string cannot be written as a record.
      const std::string_view s = v.string_value();
      if (s.find(kQuote) != std::string_view::npos ||
          s.find(kEndOfFileMark) != std::string_view::npos ||
          s.find(kLineFeed) != std::string_view::npos) {
        raise_error("ER");
      }
      text += kQuote;
      text += s;
      text += kQuote;
    } else {
      text += v.number_value().field_text();
    }
  }
  if (record_length < 2 || text.size() > static_cast<size_t>(record_length - 2)) {
    raise_error("ER");
  }
  text.resize(static_cast<size_t>(record_length - 2), ' ');
  text += kCarriageReturn;
  text += kLineFeed;
  return text;
}

bool is_dropped(const Field& field) {
  return field.string_target() == nullptr && field.number_target() == nullptr;
}

void check_number(int n) {
  if (n < 1 || n > RecordFiles::kMaxFiles) raise_error("NF");
}

}  // namespace

struct RecordFiles::OpenFile {
  OpenFile(std::unique_ptr<RandomAccessFile> f, std::string file_name, int length)
      : file(std::move(f)), name(std::move(file_name)), record_length(length), window(*file) {}

  // The byte offset of record `r`, or -1 when it lies beyond any file.
  int64_t offset_of(int64_t r) const {
    if (r - 1 > (std::numeric_limits<int64_t>::max() - record_length) / record_length) return -1;
    return (r - 1) * record_length;
  }

  std::unique_ptr<RandomAccessFile> file;
  const std::string name;
  const int record_length;  // 0 when opened for sequential reading
  Window window;
  int64_t last_record_offset = -1;  // where the last record read began, to spot a run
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

bool RecordFiles::read_or_end(int n, int64_t r, std::initializer_list<Field> fields) {
  return read_record(n, r, fields.begin(), fields.size());
}

bool RecordFiles::read_or_end(int n, int64_t r, const Field* fields, size_t count) {
  return read_record(n, r, fields, count);
}

bool RecordFiles::read_record(int n, int64_t r, const Field* fields, size_t count) {
  OpenFile& f = file_for_io(n);
  if (f.record_length == 0) raise_error("FU");
  if (r < 1) raise_error("RI");
  const int64_t offset = f.offset_of(r);
  Outcome outcome = Outcome::kEndOfFile;
  if (offset >= 0) {
    const int64_t length = f.record_length;
    if (!f.window.holds(offset, length)) {
      // The next record after the last one read starts a run: read ahead. Otherwise read
      // only about the record.
      const bool in_run = f.last_record_offset >= 0 && offset == f.last_record_offset + length;
      f.window.load(offset, in_run ? kWindowBytes : static_cast<size_t>(length) + kRandomSlack);
    }
    f.last_record_offset = offset;
    FieldScanner scanner(f.window, offset, true, static_cast<size_t>(length));
    outcome = Outcome::kRead;
    for (size_t i = 0; i < count && outcome == Outcome::kRead;) {
      if (is_dropped(fields[i])) {
        // A run of fields nothing is read into is passed by shape in one scan.
        size_t run = 1;
        while (i + run < count && is_dropped(fields[i + run])) ++run;
        outcome = scanner.pass(fields + i, run);
        i += run;
      } else {
        outcome = scanner.read(fields[i]);
        ++i;
      }
    }
  }
  if (outcome == Outcome::kShortRecord) raise_error("RE");
  return outcome != Outcome::kEndOfFile;
}

void RecordFiles::read_next(int n, std::initializer_list<Field> fields) {
  if (!read_next_or_end(n, fields)) raise_error("EF");
}

bool RecordFiles::read_next_or_end(int n, std::initializer_list<Field> fields) {
  OpenFile& f = file_for_io(n);
  const int64_t offset = f.next_line_offset;
  if (!f.window.holds(offset, 1)) f.window.load(offset, kWindowBytes);
  FieldScanner scanner(f.window, offset, false, kLineKeptLimit);
  Outcome outcome = Outcome::kRead;
  for (const Field& field : fields) {
    outcome = scanner.read(field);
    if (outcome != Outcome::kRead) break;
  }
  // The next read starts on the next line, whatever fields this one left unread.
  if (outcome == Outcome::kRead && fields.size() > 0 && scanner.last_stop() != kCarriageReturn) {
    scanner.skip_rest_of_line();
  }
  f.next_line_offset = scanner.position();
  return outcome != Outcome::kEndOfFile;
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
}

std::unique_ptr<FileLock> RecordFiles::lock(int n) {
  OpenFile& f = file_for_io(n);
  std::unique_ptr<FileLock> held = f.file->lock_exclusive();
  f.window.clear();
  f.last_record_offset = -1;
  return held;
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

std::string format_record(std::initializer_list<Value> values, int record_length) {
  return format_values(values, record_length);
}

std::string format_record(const std::vector<Value>& values, int record_length) {
  return format_values(values, record_length);
}

}  // namespace tv
