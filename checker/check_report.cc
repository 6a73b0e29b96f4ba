/*
 * Collects the check's findings file by file and renders them as text or JSON. begin_file must
 * come first, because mark_not_found, set_records, add, shows_next and note all act on the last
 * file begun. add counts every error and warning but keeps only the first kShownFindings of each
 * file, while notes are always kept, and the summaries give the full counts. check_text writes the
 * kept findings and then a line per file, while check_json writes the files first and then the
 * findings, each escaping text in its own way.
 */
#include "checker/check_report.h"

#include <string>
#include <utility>

#include "base/text.h"

namespace tv::books {
namespace {

// Notes fall through to the return after the switch, which also covers any value outside the three
// cases.
std::string_view severity_word(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      break;
  }
  return "note";
}

// A message of the check quotes the books' texts escaped already; what else it holds (a
// folder's path in a host's message) has its control bytes escaped, the rest left as it is.
std::string without_control_bytes(std::string_view message) {
  std::string out;
  for (const char c : message) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes below a space, and DEL, go through append_printable; bytes from 0x80 up are left as
    // they are.
    if (code < 0x20 || code == 0x7F) {
      append_printable(out, c);
    } else {
      out += c;
    }
  }
  return out;
}

std::string count_of(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string summary_line(const FileSummary& file) {
  if (!file.found) return escaped(file.file) + ": not found\n";
  std::string line = escaped(file.file) + ": " + count_of(file.records, "record", "records") +
                     ", " + count_of(file.errors, "error", "errors") + ", " +
                     count_of(file.warnings, "warning", "warnings");
  for (const std::string& note : file.notes) line += "; " + without_control_bytes(note);
  const int64_t shown = file.errors + file.warnings;
  // shown counts errors and warnings but not notes, matching the cap that add applies.
  if (shown > CheckReport::kShownFindings) {
    line += " (the first " + std::to_string(CheckReport::kShownFindings) + " shown)";
  }
  return line + "\n";
}

// A record of 0 or less means the finding names no record, so it is written as null; check_text
// likewise leaves the record out then.
std::string number_or_null(int64_t n) {
  return n > 0 ? std::to_string(n) : std::string("null");
}

std::string string_or_null(const std::string& text) {
  return text.empty() ? std::string("null") : json_string(text);
}

// The place's keys, each null where the finding names none.
std::string place_json(const Place& place) {
  return ", \"field\": " + number_or_null(place.field) +
         ", \"account\": " + string_or_null(place.account) +
         ", \"month\": " + string_or_null(place.month) + ", \"row\": " + string_or_null(place.row) +
         ", \"date\": " + string_or_null(place.date);
}

}  // namespace

void CheckReport::begin_file(std::string_view file) {
  FileSummary summary;
  summary.file = std::string(file);
  files_.push_back(std::move(summary));
}

void CheckReport::mark_not_found() {
  files_.back().found = false;
}

void CheckReport::set_records(int64_t records) {
  files_.back().records = records;
}

// before is the count ahead of this finding. If kShownFindings were 100, the finding with before
// 99 would be kept, and the one with before 100 would be counted but dropped. Notes skip both the
// count and the cap.
void CheckReport::add(int64_t record, Severity severity, std::string message, Place place) {
  FileSummary& file = files_.back();
  if (severity != Severity::kNote) {
    const int64_t before = file.errors + file.warnings;
    (severity == Severity::kError ? file.errors : file.warnings) += 1;
    if (before >= kShownFindings) return;
  }
  findings_.push_back(Finding{file.file, record, severity, std::move(message), std::move(place)});
}

// Gives the same test add applies, so a caller can check it before building a message that would
// be dropped.
bool CheckReport::shows_next() const {
  const FileSummary& file = files_.back();
  return file.errors + file.warnings < kShownFindings;
}

void CheckReport::note(std::string text) {
  files_.back().notes.push_back(std::move(text));
}

int64_t CheckReport::errors() const {
  int64_t n = 0;
  for (const FileSummary& file : files_) n += file.errors;
  return n;
}

int64_t CheckReport::warnings() const {
  int64_t n = 0;
  for (const FileSummary& file : files_) n += file.warnings;
  return n;
}

std::string check_text(const CheckReport& report) {
  std::string out;
  for (const Finding& f : report.findings()) {
    out += escaped(f.file);
    if (f.record > 0) out += ":" + std::to_string(f.record);
    out += ": " + std::string(severity_word(f.severity)) + ": " + without_control_bytes(f.message) +
           "\n";
  }
  for (const FileSummary& file : report.files()) out += summary_line(file);
  out += "total: " + count_of(static_cast<int64_t>(report.files().size()), "file", "files") + ", " +
         count_of(report.errors(), "error", "errors") + ", " +
         count_of(report.warnings(), "warning", "warnings") + "\n";
  return out;
}

std::string escaped(std::string_view text) {
  return printable_excerpt(text, std::string_view::npos);
}

std::string json_string(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (code < 0x20 || code >= 0x7F) {
      // A byte of the PC character set stands for the code point of the same number.
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string check_json(const CheckReport& report) {
  std::string out = "{\"files\": [";
  bool first = true;
  for (const FileSummary& file : report.files()) {
    // first picks the separator, so no comma comes before the first item; the same flag is reset
    // before the findings list.
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += "{\"file\": " + json_string(file.file) +
           ", \"found\": " + (file.found ? "true" : "false") +
           ", \"records\": " + std::to_string(file.records) +
           ", \"errors\": " + std::to_string(file.errors) +
           ", \"warnings\": " + std::to_string(file.warnings) + ", \"notes\": [";
    for (size_t i = 0; i < file.notes.size(); ++i) {
      out += (i == 0 ? "" : ", ") + json_string(file.notes[i]);
    }
    out += "]}";
  }
  out += "],\n\"findings\": [";
  first = true;
  for (const Finding& f : report.findings()) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += "{\"file\": " + json_string(f.file) + ", \"record\": " + number_or_null(f.record) +
           ", \"severity\": " + json_string(severity_word(f.severity)) +
           ", \"message\": " + json_string(f.message) + place_json(f.place) + "}";
  }
  out += "],\n\"errors\": " + std::to_string(report.errors()) +
         ", \"warnings\": " + std::to_string(report.warnings()) + "}\n";
  return out;
}

}  // namespace tv::books
