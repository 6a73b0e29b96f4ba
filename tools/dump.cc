#include "tools/dump.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "records/field_scanner.h"
#include "records/record_format.h"

namespace tv::books {
namespace {

constexpr char kCr = grammar::kCarriageReturn;
constexpr char kLf = grammar::kLineFeed;
using grammar::kComma;
using grammar::kEndOfFileMark;
using grammar::kQuote;
constexpr size_t kShownBytes = 200;

bool is_binary(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code >= 0x7F;
}

// One byte as the dump shows it: a NUL as \0, any other as the system's messages show it.
void append_escaped_byte(std::string& out, char c) {
  if (c == '\0') {
    out += "\\0";
    return;
  }
  append_printable(out, c);
}

// `bytes` escaped, cut after kShownBytes with the count of the bytes left out.
std::string shown(std::string_view bytes) {
  std::string out;
  const size_t n = std::min(bytes.size(), kShownBytes);
  for (size_t i = 0; i < n; ++i) append_escaped_byte(out, bytes[i]);
  if (bytes.size() > n) out += "... (" + std::to_string(bytes.size() - n) + " more bytes)";
  return out;
}

// One kind of byte fault in a record: how many and where the first one stands.
struct ByteFault {
  int64_t count = 0;
  int64_t first = -1;
  void add(int64_t offset) {
    if (count++ == 0) first = offset;
  }
};

void report(std::string& out, const ByteFault& fault, std::string_view one, std::string_view many,
            std::string_view consequence) {
  if (fault.count == 0) return;
  out += "  ! ";
  if (fault.count == 1) {
    out += std::string(one) + " at offset " + std::to_string(fault.first);
  } else {
    out += std::to_string(fault.count) + " " + std::string(many) + ", the first at offset " +
           std::to_string(fault.first);
  }
  if (!consequence.empty()) out += ": " + std::string(consequence);
  out += "\n";
}

// The fields of a record as the readers split them: a quoted string runs to its closing quote
// (whatever it holds), anything else to the next comma; the fields end at a CR outside quotes.
struct FieldSplit {
  struct Piece {
    size_t begin;
    size_t end;
    bool quoted;
    std::string_view skipped = {};  // text between the closing quote and the comma or CR
  };
  std::vector<Piece> fields;
  size_t cr = std::string_view::npos;  // the CR that ends the fields, if any
  bool unclosed_quote = false;
  ByteFault skipped_after_quote;  // non-space text between a closing quote and the comma
  ByteFault binary_outside_quotes;
};

// What stands for a line feed or a Ctrl-Z in the copy of a record the scanner splits: a byte
// that neither ends nor quotes a field.
constexpr char kPlainByte = ' ';

// The record split by the reports' own field scanner, every field read as a string. The scanner
// stops at a line feed or a Ctrl-Z; the dump marks those apart and shows the fields past them,
// so the scanner reads a copy of the record with them made plain.
class RecordSplitter {
 public:
  RecordSplitter(std::string_view record, int64_t offset)
      : record_(record), offset_(offset), plain_(record), source_(plain_), window_(source_) {
    std::replace_if(
        plain_.begin(), plain_.end(), [](char c) { return c == kLf || c == kEndOfFileMark; },
        kPlainByte);
  }

  FieldSplit split() {
    const size_t n = record_.size();
    if (n > 0 && record_[0] == kCr) {
      split_.cr = 0;
      return std::move(split_);
    }
    window_.load(0, n);
    FieldScanner scanner(window_, 0, /*fixed_length=*/true, n);
    std::string text;
    const Field field = Field::str(text);
    for (size_t begin = 0; begin < n;) {
      const bool quoted = record_[begin] == kQuote;
      const ScanOutcome outcome = scanner.read(field);
      // The comma or CR that ends the field, or the record's end.
      const size_t stop =
          outcome == ScanOutcome::kRead ? static_cast<size_t>(scanner.position()) - 1 : n;
      if (!quoted) {
        split_.fields.push_back({begin, stop, false});
        note_binary(begin, stop);
      } else if (!take_quoted(begin, begin + 1 + text.size(), stop)) {
        return std::move(split_);
      }
      if (outcome != ScanOutcome::kRead) return std::move(split_);
      if (scanner.last_stop() == kCr) {
        split_.cr = stop;
        return std::move(split_);
      }
      begin = stop + 1;
    }
    // A record that ends right after a comma holds one more, empty field.
    if (n > 0 && record_[n - 1] == kComma) split_.fields.push_back({n, n, false});
    return std::move(split_);
  }

 private:
  // A quoted field from `begin` whose closing quote stands at `close`, its text after the quote
  // up to `stop`; false when the quote is never closed (the field runs to the record's end).
  bool take_quoted(size_t begin, size_t close, size_t stop) {
    if (close >= record_.size()) {
      split_.unclosed_quote = true;
      split_.fields.push_back({begin, record_.size(), true});
      return false;
    }
    const std::string_view skipped = record_.substr(close + 1, stop - close - 1);
    if (const size_t text = skipped.find_first_not_of(' '); text != std::string_view::npos) {
      split_.skipped_after_quote.add(offset_ + static_cast<int64_t>(close + 1 + text));
    }
    split_.fields.push_back({begin, close + 1, true, skipped});
    note_binary(close + 1, stop);
    return true;
  }

  // Binary bytes outside quotes; Ctrl-Z, NUL and LF have their own lines.
  void note_binary(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const char c = record_[i];
      if (is_binary(c) && c != kEndOfFileMark && c != '\0' && c != kLf) {
        split_.binary_outside_quotes.add(offset_ + static_cast<int64_t>(i));
      }
    }
  }

  const std::string_view record_;
  const int64_t offset_;
  std::string plain_;
  ByteStringSource source_;
  ReadWindow window_;
  FieldSplit split_;
};

FieldSplit split_fields(std::string_view record, int64_t offset) {
  return RecordSplitter(record, offset).split();
}

// The fields of a record, one a line, and the text readers skip after a closing quote.
void append_fields(std::string& out, std::string_view record, const FieldSplit& split) {
  if (split.fields.empty()) out += "  (no fields)\n";
  for (size_t k = 0; k < split.fields.size(); ++k) {
    const FieldSplit::Piece& piece = split.fields[k];
    std::string_view text = record.substr(piece.begin, piece.end - piece.begin);
    // The spaces that fill the record after its last field are not part of the field.
    if (!piece.quoted && k + 1 == split.fields.size()) {
      const size_t last = text.find_last_not_of(' ');
      text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
    }
    out += "  field " + std::to_string(k + 1) + ": " + shown(text) + "\n";
    const size_t skipped_end = piece.skipped.find_last_not_of(' ');
    if (skipped_end != std::string_view::npos) {
      out += "  skipped: " + shown(piece.skipped.substr(0, skipped_end + 1)) + "\n";
    }
  }
}

// Where the record ends: the faults of its length and its CR LF. Returns where its fields and
// their filling end.
size_t append_record_end(std::string& out, std::string_view record, const FieldSplit& split,
                         int64_t offset, size_t length) {
  const auto at = [&](size_t i) { return std::to_string(offset + static_cast<int64_t>(i)); };
  if (record.size() < length) {
    out += "  ! ends early: the file ends after " + std::to_string(record.size()) + " of " +
           std::to_string(length) + " bytes\n";
  }
  if (split.cr == std::string_view::npos) {
    if (record.size() == length) {
      out +=
          "  ! no CR LF: the fields run to the end of the record (a record too long, or the "
          "wrong record length)\n";
    }
    return record.size();
  }
  if (split.cr + 1 >= record.size() || record[split.cr + 1] != kLf) {
    out += "  ! CR at offset " + at(split.cr) + " is not followed by LF\n";
    return split.cr;
  }
  if (split.cr + 2 != length) {
    out += "  ! CR LF at offsets " + at(split.cr) + "-" + at(split.cr + 1) + ", expected at " +
           at(length - 2) + "-" + at(length - 1) + ": the record is " +
           std::to_string(length - 2 - split.cr) +
           (length - 2 - split.cr == 1 ? " byte" : " bytes") +
           " short (or the record length is wrong)\n";
    if (split.cr + 2 < record.size()) {
      out += "  after CR LF: " + shown(record.substr(split.cr + 2)) + "\n";
    }
  }
  return split.cr;
}

// The bytes before `fields_end` that stop or mislead the readers.
void append_byte_faults(std::string& out, std::string_view record, const FieldSplit& split,
                        int64_t offset, size_t fields_end) {
  ByteFault ctrl_z;
  ByteFault nul;
  ByteFault line_feed;
  // A quoted string is read whole up to its closing quote, whatever else it holds (a scrambled
  // password may hold a NUL or a CR); a line feed ends the record and a Ctrl-Z the file even
  // there.
  std::vector<bool> quoted(record.size(), false);
  for (const FieldSplit::Piece& piece : split.fields) {
    if (!piece.quoted) continue;
    for (size_t i = piece.begin; i < piece.end; ++i) quoted[i] = true;
  }
  for (size_t i = 0; i < fields_end; ++i) {
    const int64_t where = offset + static_cast<int64_t>(i);
    if (record[i] == kEndOfFileMark) ctrl_z.add(where);
    if (record[i] == kLf) line_feed.add(where);
    if (quoted[i]) continue;
    if (record[i] == '\0') nul.add(where);
  }
  report(out, ctrl_z, "Ctrl-Z", "Ctrl-Z bytes", "readers take it as the end of the file");
  report(out, nul, "NUL byte", "NUL bytes", "");
  report(out, line_feed, "line feed", "line feeds",
         "among the fields, readers stop with a short record");
  report(out, split.binary_outside_quotes, "binary byte outside quotes",
         "binary bytes outside quotes", "");
  report(out, split.skipped_after_quote, "text after a closing quote",
         "texts after a closing quote", "readers skip it");
  if (split.unclosed_quote) out += "  ! a quote that is never closed\n";
}

}  // namespace

std::string dump_summary(int64_t size, int record_length) {
  const int64_t length = std::max(record_length, 1);
  std::string out = std::to_string(size) + " bytes, record length " + std::to_string(length) +
                    ": " + std::to_string(size / length) + " whole records";
  if (size % length != 0) out += " and " + std::to_string(size % length) + " bytes more";
  out += "\n";
  return out;
}

std::string dump_record(std::string_view record, int64_t number, int64_t offset,
                        int record_length) {
  const size_t length = static_cast<size_t>(std::max(record_length, 1));
  record = record.substr(0, length);
  std::string out =
      "Record " + std::to_string(number) + ", offsets " + std::to_string(offset) + "-" +
      std::to_string(offset + static_cast<int64_t>(std::max<size_t>(record.size(), 1)) - 1) + ":\n";

  // The DOS end-of-file mark after the last record.
  if (record.size() < length && !record.empty() && record[0] == kEndOfFileMark) {
    out += "  end-of-file mark (Ctrl-Z)\n";
    if (record.size() > 1) {
      out += "  ! " + std::to_string(record.size() - 1) +
             " bytes after the end-of-file mark: " + shown(record.substr(1)) + "\n";
    }
    return out;
  }

  const FieldSplit split = split_fields(record, offset);
  append_fields(out, record, split);
  const size_t fields_end = append_record_end(out, record, split, offset, length);
  append_byte_faults(out, record, split, offset, fields_end);
  return out;
}

std::string dump(std::string_view bytes, int record_length) {
  const size_t length = static_cast<size_t>(std::max(record_length, 1));
  std::string out = dump_summary(static_cast<int64_t>(bytes.size()), record_length);
  int64_t number = 1;
  for (size_t offset = 0; offset < bytes.size(); offset += length, ++number) {
    out += dump_record(bytes.substr(offset, length), number, static_cast<int64_t>(offset),
                       record_length);
  }
  return out;
}

}  // namespace tv::books
