#include "documents/xlsx_sink.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/code_page_437.h"
#include "base/error.h"
#include "documents/zip_check.h"
#include "host/export_target.h"
#include "host/interrupt.h"

namespace tv {
namespace {

constexpr std::string_view kNotInSheetName = "[]:*?/\\";
constexpr size_t kSheetNameMax = LXW_SHEETNAME_MAX;
// A table without a name of its own.
constexpr std::string_view kDefaultSheet = "Report";
// Room beside a column's widest cell, in characters, for the autofilter's button; an amount's
// digits take one more in the bold of a totals row, a text set in beside one takes one more.
constexpr size_t kWidthPadding = 3;
constexpr size_t kBoldDigitsPadding = 1;
constexpr size_t kIndentPadding = 1;
// The significant digits a spreadsheet program keeps of a number.
constexpr int kSpreadsheetDigits = 15;
constexpr std::string_view kRoundedNote =
    " have more than 15 significant digits: spreadsheet programs keep 15 and round them (the "
    "CSV export holds them exact)";
constexpr size_t kWidthMax = 255;
// What a month ("Jan 1986") and a day ("12/31/1986") show at most.
constexpr size_t kMonthWidth = 8;
constexpr size_t kDayWidth = 10;
// The workbook file is written by the library through its own stream; ours only names it.
constexpr size_t kWorkbookBuffer = 4096;

// The characters a cell shows: UTF-8 sequences count once.
size_t shown_length(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The characters an amount shows under "#,##0.00": its digits with a comma every three, its
// sign and its decimals.
size_t amount_length(std::string_view amount, int decimals) {
  const bool negative = amount.starts_with('-');
  if (negative) amount.remove_prefix(1);
  size_t digits = std::min(amount.find('.'), amount.size());
  while (digits > 1 && amount[amount.size() - digits] == '0') --digits;  // never with "0012"
  digits = std::max<size_t>(digits, 1);
  return (negative ? 1 : 0) + digits + (digits - 1) / 3 + (decimals > 0 ? 1 + decimals : 0);
}

std::string upper(std::string_view text) {
  std::string up(text);
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return up;
}

// The library says its failures on standard error in words of its own, naming the link through
// which it writes the workbook; the sink says each once, naming FILE. While one of these lives,
// standard error is /dev/null (left as it is when that cannot be arranged).
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)) {
    const int null = saved_ < 0 ? -1 : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0 && ::dup2(null, STDERR_FILENO) >= 0) {
      ::close(null);
      return;
    }
    if (null >= 0) ::close(null);
    if (saved_ >= 0) ::close(saved_);
    saved_ = -1;
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace

XlsxSink::XlsxSink(std::string path, uint32_t sheet_rows, FileSharing sharing, PdfPaper paper)
    : path_(std::move(path)),
      sheet_rows_(std::clamp<uint32_t>(sheet_rows, 2, kSheetRows)),
      sharing_(sharing),
      paper_(paper) {}

template <typename Call>
auto XlsxSink::in_library(Call call) {
  const XlsxTempFiles::Scope scope(*temp_files_);
  const QuietStandardError quiet;
  return call();
}

XlsxSink::~XlsxSink() {
  XlsxSink::discard();
}

std::string XlsxSink::sheet_name(std::string_view name, int part) {
  std::string base;
  for (const char c : name) {
    if (kNotInSheetName.find(c) == std::string_view::npos && c >= ' ') base += c;
  }
  // An apostrophe may stand neither first nor last in a sheet's name.
  while (!base.empty() && base.front() == '\'') base.erase(base.begin());
  if (base.empty()) base = kDefaultSheet;
  const std::string suffix = part > 1 ? " (" + std::to_string(part) + ")" : "";
  base.resize(std::min(base.size(), kSheetNameMax - suffix.size()));
  while (!base.empty() && base.back() == '\'') base.pop_back();
  return base + suffix;
}

void XlsxSink::fail(std::string_view why) const {
  throw HostError("cannot write the workbook " + path_ + ": " + std::string(why));
}

void XlsxSink::check(int error, std::string_view doing) const {
  check_temp_files();
  if (error == LXW_NO_ERROR) return;
  fail(std::string(doing) + ": " + lxw_strerror(static_cast<lxw_error>(error)));
}

void XlsxSink::check_temp_files() const {
  if (temp_files_->failure() == 0) return;
  if (temp_files_->stopped_by_signal()) throw_if_interrupted();
  fail(std::strerror(temp_files_->failure()));
}

void XlsxSink::open() {
  if (path_.empty()) {
    throw HostError("the export target \"" + std::string(kXlsxExportPrefix) + "\" names no file");
  }
  refuse_export_target(path_);
  file_ = std::make_unique<TempFile>(path_, "the workbook", kWorkbookBuffer, sharing_);
  const auto slash = path_.rfind('/');
  // The library's temporary files (a sheet's rows, each part before it is packed) go beside
  // FILE, where there is room for the workbook, and have no name.
  temp_files_ = std::make_unique<XlsxTempFiles>(
      slash == std::string::npos ? std::string() : path_.substr(0, slash + 1));
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const std::string target = file_->reopen_path();
  workbook_ = in_library([&] { return workbook_new_opt(target.c_str(), &options); });
  if (workbook_ == nullptr) {
    check_temp_files();
    fail("the workbook cannot be started");
  }
  styles_ = std::make_unique<XlsxStyles>(workbook_);
}

void XlsxSink::begin_table(const TableShape& shape) {
  if (workbook_ == nullptr) open();
  if (sheet_ != nullptr) end_sheet();
  if (shape.columns.empty() || shape.columns.size() > LXW_COL_MAX) {
    fail("a table of " + std::to_string(shape.columns.size()) + " columns");
  }
  shape_ = shape;
  live_ = std::make_unique<LiveSums>(shape_);
  after_amount_.assign(shape.columns.size(), 0);
  for (size_t col = 1; col < shape.columns.size(); ++col) {
    after_amount_[col] = shape.columns[col - 1].kind != ColumnKind::kText &&
                         shape.columns[col].kind == ColumnKind::kText;
  }
  part_ = 0;
  start_sheet();
}

void XlsxSink::start_sheet() {
  ++part_;
  std::string name = sheet_name(shape_.name, part_);
  // Two tables of the same name (or a name that a further sheet took) each keep a sheet.
  for (int n = part_ + 1; sheet_names_.contains(upper(name)); ++n)
    name = sheet_name(shape_.name, n);
  sheet_names_.insert(upper(name));
  sheet_ = in_library([&] { return workbook_add_worksheet(workbook_, name.c_str()); });
  if (sheet_ == nullptr) {
    check_temp_files();
    fail("cannot add the sheet \"" + name + "\"");
  }
  sheets_.push_back(sheet_);
  // The rows are kept in a file of ours, or the sink cannot vouch for them.
  if (!temp_files_->owns(sheet_->optimize_tmpfile)) {
    fail("the spreadsheet library keeps the rows in a file this program cannot check");
  }
  row_ = 0;
  widths_.assign(shape_.columns.size(), 0);
  for (size_t col = 0; col < shape_.columns.size(); ++col) {
    text_.clear();
    append_cp437_as_utf8(text_, shape_.columns[col].heading);
    widths_[col] = shown_length(text_);
    if (!text_.empty()) {
      const CellLook number = number_look(shape_.columns[col].kind);
      const CellLook look = number != CellLook::kText ? number
                            : after_amount_[col] != 0 ? CellLook::kTextAfterAmount
                                                      : CellLook::kText;
      check(worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(col), text_.c_str(),
                                   styles_->header(look)),
            "the header row");
    }
  }
  worksheet_freeze_panes(sheet_, 1, frozen_columns());
  check(set_up_printing(sheet_, paper_), "the print setup");
  row_ = 1;
  live_->start_sheet(row_);
  last_level_.reset();
}

uint16_t XlsxSink::frozen_columns() const {
  const int identity = shape_.identity_columns;
  if (identity >= 0) {
    return static_cast<uint16_t>(
        std::min<size_t>(static_cast<size_t>(identity), shape_.columns.size()));
  }
  const int kind = shape_.sums.kind_column;
  if (kind >= 0 && static_cast<size_t>(kind) < shape_.columns.size()) {
    return static_cast<uint16_t>(kind + 1);
  }
  const auto first_amount =
      std::find_if(shape_.columns.begin(), shape_.columns.end(),
                   [](const TableColumn& c) { return c.kind == ColumnKind::kAmount; });
  return first_amount == shape_.columns.end()
             ? 0
             : static_cast<uint16_t>(first_amount - shape_.columns.begin());
}

void XlsxSink::end_sheet() {
  const auto last_col = static_cast<lxw_col_t>(shape_.columns.size() - 1);
  check(worksheet_autofilter(sheet_, 0, 0, row_ - 1, last_col), "the autofilter");
  for (lxw_col_t col = 0; col <= last_col; ++col) {
    const size_t padding =
        kWidthPadding + (shape_.columns[col].kind != ColumnKind::kText ? kBoldDigitsPadding : 0) +
        (after_amount_[col] != 0 ? kIndentPadding : 0);
    const double width = static_cast<double>(std::min(widths_[col] + padding, kWidthMax));
    check(worksheet_set_column(sheet_, col, col, width, nullptr), "the column widths");
  }
  sheet_ = nullptr;
}

void XlsxSink::add_row(std::span<const std::string_view> cells, RowLevel level) {
  if (sheet_ == nullptr) fail("a row came before its table");
  if (cells.size() != shape_.columns.size()) {
    fail("a row of " + std::to_string(cells.size()) + " cells for " +
         std::to_string(shape_.columns.size()) + " columns");
  }
  if (row_ == sheet_rows_) {
    end_sheet();
    start_sheet();
  }
  if (level != RowLevel::kGrandTotal) {
    lxw_row_col_options outline{};
    outline.level = static_cast<uint8_t>(level);
    check(worksheet_set_row_opt(sheet_, row_, LXW_DEF_ROW_HEIGHT, nullptr, &outline),
          "a row's outline level");
  }
  live_->take_row(row_, cells, level);
  write_cells(cells, level);
  ++row_;
  // The row before this one has gone to the sheet's file by now.
  check_temp_files();
}

void XlsxSink::write_cells(std::span<const std::string_view> cells, RowLevel level) {
  const bool first = last_level_ != level;
  last_level_ = level;
  const bool totals = level != RowLevel::kDetail;
  const int decimals = shape_.decimals;
  lxw_format* const text_format = styles_->cell(level, first, CellLook::kText, decimals);
  lxw_format* const set_in_format =
      styles_->cell(level, first, CellLook::kTextAfterAmount, decimals);
  lxw_format* const amount_format = styles_->cell(level, first, CellLook::kAmount, decimals);
  for (size_t col = 0; col < cells.size(); ++col) {
    const std::string_view cell = cells[col];
    const auto c = static_cast<lxw_col_t>(col);
    const ColumnKind kind = shape_.columns[col].kind;
    lxw_format* const as_text = after_amount_[col] != 0 ? set_in_format : text_format;
    if (cell.empty()) {
      // A totals row's rule runs the width of the table.
      if (totals) {
        check(worksheet_write_blank(sheet_, row_, c,
                                    kind == ColumnKind::kAmount ? amount_format : as_text),
              "a blank cell");
      }
      continue;
    }
    if (kind == ColumnKind::kAmount) {
      write_amount(col, cell, amount_format);
      continue;
    }
    if (kind == ColumnKind::kCount) {
      write_count(col, cell, styles_->cell(level, first, CellLook::kCount, decimals));
      continue;
    }
    if (kind == ColumnKind::kMonth || kind == ColumnKind::kDate) {
      if (const std::optional<CalendarDate> date = parse_iso_date(cell)) {
        lxw_datetime when{};
        when.year = date->year;
        when.month = date->month;
        when.day = date->day;
        check(worksheet_write_datetime(sheet_, row_, c, &when,
                                       styles_->cell(level, first, number_look(kind), decimals)),
              "a date");
        widths_[col] = std::max(widths_[col], kind == ColumnKind::kMonth ? kMonthWidth : kDayWidth);
        continue;
      }
      // A month or day the books hold as no date stays their text.
    }
    text_.clear();
    append_cp437_as_utf8(text_, cell);
    // Always a string cell: a text that starts with '=' is never taken for a formula.
    check(worksheet_write_string(sheet_, row_, c, text_.c_str(), as_text), "a text cell");
    widths_[col] = std::max(widths_[col], shown_length(text_));
  }
}

void XlsxSink::write_amount(size_t col, std::string_view cell, lxw_format* format) {
  double value = 0;
  const auto [end, error] =
      std::from_chars(cell.data(), cell.data() + cell.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != cell.data() + cell.size()) {
    fail("the amount \"" + std::string(cell) + "\" is not a number");
  }
  if (significant_digits(cell) > kSpreadsheetDigits) ++rounded_;
  const std::string& formula = live_->formula(col);
  const auto c = static_cast<lxw_col_t>(col);
  check(formula.empty()
            ? worksheet_write_number(sheet_, row_, c, value, format)
            : worksheet_write_formula_num(sheet_, row_, c, formula.c_str(), format, value),
        "an amount");
  widths_[col] = std::max(widths_[col], amount_length(cell, shape_.decimals));
}

void XlsxSink::write_count(size_t col, std::string_view cell, lxw_format* format) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (error != std::errc() || end != cell.data() + cell.size()) {
    fail("the count \"" + std::string(cell) + "\" is not a whole number");
  }
  check(worksheet_write_number(sheet_, row_, static_cast<lxw_col_t>(col),
                               static_cast<double>(value), format),
        "a count");
  widths_[col] = std::max(widths_[col], cell.size());
}

std::vector<std::string> XlsxSink::notes() const {
  if (rounded_ == 0) return {};
  return {std::to_string(rounded_) + (rounded_ == 1 ? " amount in " : " amounts in ") + path_ +
          std::string(kRoundedNote)};
}

std::vector<std::string> XlsxSink::finish() {
  if (workbook_ == nullptr) return {};
  try {
    if (sheet_ != nullptr) end_sheet();
    std::string title;
    std::string subject;
    std::string creator;
    append_cp437_as_utf8(title, info_.title);
    append_cp437_as_utf8(subject, info_.subject);
    append_cp437_as_utf8(creator, info_.creator);
    lxw_doc_properties properties{};
    properties.title = title.empty() ? nullptr : title.data();
    properties.subject = subject.empty() ? nullptr : subject.data();
    properties.author = creator.empty() ? nullptr : creator.data();
    check(workbook_set_properties(workbook_, &properties), "the document properties");
    for (lxw_worksheet* sheet : sheets_) {
      check(set_page_header_and_footer(sheet, info_), "the page header");
    }
    pack();
    file_->finish();
    check_whole();
    // The name may have become a device or a folder while the report was written.
    refuse_export_target(path_);
    // A signal that came while the workbook was packed or written out keeps the earlier FILE.
    throw_if_interrupted();
    file_->put_in_place();
  } catch (const HostError&) {
    discard();
    throw;
  }
  discard();
  return {path_};
}

void XlsxSink::pack() {
  int write_error = 0;
  // Closing packs the workbook and frees it, whether or not the packing succeeds.
  const lxw_error closed = in_library([&] {
    const lxw_error e = workbook_close(std::exchange(workbook_, nullptr));
    write_error = errno;
    return e;
  });
  check_temp_files();
  // The workbook's own file failed: the library leaves the reason in errno.
  if (closed == LXW_ERROR_ZIP_FILE_OPERATION && write_error != 0) {
    fail(std::strerror(write_error));
  }
  check(closed, "the workbook");
}

void XlsxSink::check_whole() const {
  const int fd = again_if_interrupted(
      [&] { return ::open(file_->reopen_path().c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) fail(std::string("it cannot be read back: ") + std::strerror(errno));
  std::string why;
  const auto entries = whole_zip_entries(fd, &why);
  ::close(fd);
  if (!entries) fail("the finished workbook is not whole: " + why);
  for (size_t i = 1; i <= sheets_.size(); ++i) {
    const std::string sheet = "xl/worksheets/sheet" + std::to_string(i) + ".xml";
    if (std::find(entries->begin(), entries->end(), sheet) == entries->end()) {
      fail("the finished workbook has no " + sheet);
    }
  }
}

void XlsxSink::discard() noexcept {
  if (workbook_ != nullptr) {
    // A workbook freed unwritten leaves each sheet's temporary file open: closed here, it goes
    // (it has no name).
    for (lxw_worksheet* sheet : sheets_) {
      if (sheet->optimize_tmpfile != nullptr)
        std::fclose(std::exchange(sheet->optimize_tmpfile, nullptr));
    }
    lxw_workbook_free(std::exchange(workbook_, nullptr));
  }
  sheets_.clear();
  sheet_ = nullptr;
  styles_.reset();
  live_.reset();
  sheet_names_.clear();
  // Any temporary file the library left open goes with them.
  temp_files_.reset();
  file_.reset();
}

}  // namespace tv
