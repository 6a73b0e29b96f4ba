#include "documents/csv_sink.h"

#include <algorithm>
#include <utility>

#include "base/code_page_437.h"
#include "base/error.h"
#include "host/export_target.h"

namespace tv {
namespace {

// The file leaves for the disk in pieces of this size.
constexpr size_t kCsvBuffer = size_t{64} << 10;
constexpr std::string_view kLineEnd = "\r\n";

// The first characters with which a spreadsheet program takes a cell for a formula ('=', '+',
// '-', '@'), or that hide one from the eye (a tab, a carriage return): starts_a_formula().
// Put before such a text, it makes spreadsheet programs take the cell as text.
constexpr char kTextMark = '\'';

// A field that would otherwise be read as more than one field, or as more than one line.
bool needs_quotes(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

// A text a spreadsheet program would take for a formula.
bool starts_a_formula(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

void append_field(std::string& line, std::string_view cell, bool text) {
  if (!text) {
    line += cell;
    return;
  }
  const bool quoted = needs_quotes(cell);
  if (quoted) line += '"';
  // A description the books hold as "=HYPERLINK(...)" must stay a description in the
  // spreadsheet, never run as a formula there.
  if (starts_a_formula(cell)) line += kTextMark;
  for (size_t start = 0;;) {
    const size_t quote = quoted ? cell.find('"', start) : std::string_view::npos;
    append_cp437_as_utf8(line, cell.substr(start, quote - start));
    if (quote == std::string_view::npos) break;
    line += "\"\"";
    start = quote + 1;
  }
  if (quoted) line += '"';
}

}  // namespace

CsvSink::CsvSink(std::string path, FileSharing sharing)
    : path_(std::move(path)), sharing_(sharing) {}

CsvSink::~CsvSink() {
  CsvSink::discard();
}

void CsvSink::begin_table(const TableShape& shape) {
  if (path_.empty()) {
    throw HostError("the export target \"" + std::string(kCsvExportPrefix) + "\" names no file");
  }
  table_name_ = shape.name;
  if (file_) {
    // The next listing goes on under the header row it shares.
    const auto same = [](const TableColumn& a, const TableColumn& b) {
      return a.heading == b.heading && a.kind == b.kind;
    };
    if (shape.name_heading != name_heading_ ||
        !std::equal(shape.columns.begin(), shape.columns.end(), columns_.begin(), columns_.end(),
                    same)) {
      throw HostError("the CSV file " + path_ + " got a table of other columns than its first");
    }
    return;
  }
  refuse_export_target(path_);
  file_ = std::make_unique<TempFile>(path_, "the CSV file", kCsvBuffer, sharing_);
  columns_ = shape.columns;
  name_heading_ = shape.name_heading;
  std::vector<std::string_view> headings;
  for (const TableColumn& column : columns_) headings.push_back(column.heading);
  write_line(headings, true);
}

void CsvSink::add_row(std::span<const std::string_view> cells, RowLevel /*level*/) {
  if (!file_) throw HostError("the CSV file " + path_ + " got a row before its table");
  if (cells.size() != columns_.size()) {
    throw HostError("the CSV file " + path_ + " got a row of " + std::to_string(cells.size()) +
                    " cells for " + std::to_string(columns_.size()) + " columns");
  }
  write_line(cells, false);
}

void CsvSink::write_line(std::span<const std::string_view> cells, bool header) {
  line_.clear();
  if (!name_heading_.empty()) {
    append_field(line_, header ? name_heading_ : table_name_, true);
    line_ += ',';
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line_ += ',';
    write_field(cells[i], columns_[i].kind, header);
  }
  line_ += kLineEnd;
  file_->write(line_);
}

void CsvSink::write_field(std::string_view cell, ColumnKind kind, bool header) {
  // A month or day the books hold as no date is their text, as any text is written.
  const bool text = header || kind == ColumnKind::kText ||
                    ((kind == ColumnKind::kMonth || kind == ColumnKind::kDate) && !cell.empty() &&
                     !parse_iso_date(cell));
  append_field(line_, cell, text);
}

std::vector<std::string> CsvSink::finish() {
  if (!file_) return {};
  try {
    file_->finish();
    // The name may have become a device or a folder while the report was written.
    refuse_export_target(path_);
    file_->put_in_place();
  } catch (const HostError&) {
    discard();
    throw;
  }
  discard();
  return {path_};
}

void CsvSink::discard() noexcept {
  file_.reset();
  columns_.clear();
  name_heading_.clear();
}

}  // namespace tv
