#include "documents/csv_sink.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/code_page_437.h"
#include "base/error.h"
#include "host/export_target.h"

namespace tv {
namespace {

// Each table's file leaves for the disk in pieces of this size; a run with many listings keeps
// a file open for each until the report is whole.
constexpr size_t kCsvBuffer = size_t{64} << 10;
constexpr std::string_view kLineEnd = "\r\n";

// The first characters with which a spreadsheet program takes a cell for a formula ('=', '+',
// '-', '@'), or that hide one from the eye (a tab, a carriage return).
constexpr std::string_view kFormulaStarts = "=+-@\t\r";
// Put before such a text, it makes spreadsheet programs take the cell as text.
constexpr char kTextMark = '\'';

// A field that would otherwise be read as more than one field, or as more than one line.
bool needs_quotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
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
  if (!cell.empty() && kFormulaStarts.find(cell.front()) != std::string_view::npos) {
    line += kTextMark;
  }
  for (size_t start = 0;;) {
    const size_t quote = quoted ? cell.find('"', start) : std::string_view::npos;
    append_cp437_as_utf8(line, cell.substr(start, quote - start));
    if (quote == std::string_view::npos) break;
    line += "\"\"";
    start = quote + 1;
  }
  if (quoted) line += '"';
}

// True for the characters file_safe() keeps or gives.
bool file_safe_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// A table's name as part of a file name: letters, digits, '.', '_' and '-' kept, anything else
// (a space, a slash) a '-'; never a name that starts with a dot.
std::string file_safe(std::string_view name) {
  std::string safe;
  for (const char c : name) safe += file_safe_char(c) ? c : '-';
  if (safe.empty() || safe.front() == '.') safe.insert(safe.begin(), '-');
  return safe;
}

}  // namespace

CsvSink::CsvSink(std::string path, FileSharing sharing)
    : path_(std::move(path)), sharing_(sharing) {}

CsvSink::~CsvSink() {
  CsvSink::discard();
}

std::string CsvSink::table_file(const std::string& path, std::string_view name) {
  const size_t dot = path.size() - name_ending(path).size();
  return path.substr(0, dot) + "-" + file_safe(name) + path.substr(dot);
}

bool CsvSink::is_table_file_name(std::string_view path, std::string_view name) {
  const std::string_view extension = name_ending(path);
  const size_t slash = path.rfind('/');
  const size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view stem = path.substr(base, path.size() - extension.size() - base);
  if (name.size() <= stem.size() + 1 + extension.size() || !name.starts_with(stem) ||
      name[stem.size()] != '-' || !name.ends_with(extension)) {
    return false;
  }
  const std::string_view table =
      name.substr(stem.size() + 1, name.size() - stem.size() - 1 - extension.size());
  return table.front() != '.' && std::all_of(table.begin(), table.end(), file_safe_char);
}

void CsvSink::begin_table(const TableShape& shape) {
  if (path_.empty()) {
    throw HostError("the export target \"" + std::string(kCsvExportPrefix) + "\" names no file");
  }
  if (tables_.empty()) refuse_export_target(path_);
  tables_.push_back(
      {shape.name, std::make_unique<TempFile>(path_, "the CSV file", kCsvBuffer, sharing_)});
  kinds_.clear();
  std::vector<std::string_view> headings;
  for (const TableColumn& column : shape.columns) {
    kinds_.push_back(column.kind);
    headings.push_back(column.heading);
  }
  write_line(headings, true);
}

void CsvSink::add_row(std::span<const std::string_view> cells, RowLevel /*level*/) {
  if (tables_.empty()) throw HostError("the CSV file " + path_ + " got a row before its table");
  if (cells.size() != kinds_.size()) {
    throw HostError("the CSV file " + path_ + " got a row of " + std::to_string(cells.size()) +
                    " cells for " + std::to_string(kinds_.size()) + " columns");
  }
  write_line(cells, false);
}

void CsvSink::write_line(std::span<const std::string_view> cells, bool text_only) {
  line_.clear();
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line_ += ',';
    append_field(line_, cells[i], text_only || kinds_[i] == ColumnKind::kText);
  }
  line_ += kLineEnd;
  tables_.back().file->write(line_);
}

std::vector<std::string> CsvSink::finish() {
  std::vector<std::string> files;
  try {
    if (tables_.size() == 1) {
      files.push_back(path_);
    } else {
      std::set<std::string> taken;
      for (const Table& table : tables_) {
        std::string file = table_file(path_, table.name);
        // Two listings of the same name each keep a file of their own.
        for (int n = 2; !taken.insert(file).second; ++n) {
          file = table_file(path_, table.name + "-" + std::to_string(n));
        }
        files.push_back(std::move(file));
      }
    }
    for (size_t i = 0; i < tables_.size(); ++i) {
      tables_[i].file->finish();
      // A name may have become a device or a folder while the report was written.
      refuse_export_target(files[i]);
    }
    for (size_t i = 0; i < tables_.size(); ++i) tables_[i].file->put_in_place(files[i]);
  } catch (const HostError&) {
    discard();
    throw;
  }
  discard();
  return files;
}

void CsvSink::discard() noexcept {
  tables_.clear();
  kinds_.clear();
}

}  // namespace tv
