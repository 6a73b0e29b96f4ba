#include "documents/xlsx_look.h"

#include <xlsxwriter.h>

#include <algorithm>

#include "base/code_page_437.h"
#include "base/error.h"

namespace tv {
namespace {

// The library's numbers for the paper of a sheet.
constexpr uint8_t kLetterPaper = 1;
constexpr uint8_t kLegalPaper = 5;
constexpr uint8_t kA4Paper = 9;

constexpr int kDecimalsMax = 14;
constexpr int kHeaderKey = -1;  // less the look
constexpr int kLooks = 6;

// The number formats of counts and dates: the month as the reports name it, the day as the run
// date gives it.
constexpr const char* kCountFormat = "0";
constexpr const char* kMonthFormat = "mmm yyyy";
constexpr const char* kDateFormat = "m/d/yyyy";

// What a page's header and footer say, in the codes of a sheet's header: "&L" the left part,
// "&R" the right, "&P" the page's number, "&N" the pages.
constexpr std::string_view kLeftPart = "&L";
constexpr std::string_view kRightPart = "&R";
constexpr std::string_view kPageOfPages = "Page &P of &N";
// A header or footer holds at most 255 characters; a text is cut to leave room for the other.
constexpr size_t kHeaderTextMax = 100;

// The rule above the first row of a block of totals, by level (grand, company, center).
constexpr uint8_t kRuleAbove[] = {LXW_BORDER_DOUBLE, LXW_BORDER_MEDIUM, LXW_BORDER_THIN};

// `text` in a header's codes: UTF-8, an "&" doubled so that it is no code.
std::string header_text(std::string_view text) {
  std::string utf8;
  append_cp437_as_utf8(utf8, text.substr(0, kHeaderTextMax));
  std::string coded;
  for (const char c : utf8) {
    coded.push_back(c);
    if (c == '&') coded.push_back('&');
  }
  return coded;
}

}  // namespace

CellLook number_look(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kAmount:
      return CellLook::kAmount;
    case ColumnKind::kCount:
      return CellLook::kCount;
    case ColumnKind::kMonth:
      return CellLook::kMonth;
    case ColumnKind::kDate:
      return CellLook::kDate;
    case ColumnKind::kText:
      break;
  }
  return CellLook::kText;
}

lxw_format* XlsxStyles::made(int key) {
  lxw_format*& format = formats_[key];
  if (format == nullptr) {
    format = workbook_add_format(workbook_);
    if (format == nullptr) throw HostError("out of memory");
  }
  return format;
}

lxw_format* XlsxStyles::header(CellLook look) {
  const int key = kHeaderKey - static_cast<int>(look);
  const bool fresh = !formats_.contains(key);
  lxw_format* format = made(key);
  if (fresh) {
    format_set_bold(format);
    // A number's heading stands over its digits.
    if (look != CellLook::kText && look != CellLook::kTextAfterAmount) {
      format_set_align(format, LXW_ALIGN_RIGHT);
    }
    if (look == CellLook::kTextAfterAmount) format_set_indent(format, 1);
  }
  return format;
}

lxw_format* XlsxStyles::cell(RowLevel level, bool first_of_block, CellLook look, int decimals) {
  const bool totals = level != RowLevel::kDetail;
  if (!totals && look == CellLook::kText) return nullptr;
  decimals = std::clamp(decimals, 0, kDecimalsMax);
  const int key = ((static_cast<int>(level) * 2 + (totals && first_of_block ? 1 : 0)) * kLooks +
                   static_cast<int>(look)) *
                      (kDecimalsMax + 1) +
                  (look == CellLook::kAmount ? decimals : 0);
  const bool fresh = !formats_.contains(key);
  lxw_format* format = made(key);
  if (!fresh) return format;
  if (look == CellLook::kAmount) {
    const std::string code = decimals == 0 ? "#,##0" : "#,##0." + std::string(decimals, '0');
    format_set_num_format(format, code.c_str());
  }
  if (look == CellLook::kCount) format_set_num_format(format, kCountFormat);
  if (look == CellLook::kMonth) format_set_num_format(format, kMonthFormat);
  if (look == CellLook::kDate) format_set_num_format(format, kDateFormat);
  if (look == CellLook::kTextAfterAmount) format_set_indent(format, 1);
  if (totals) {
    format_set_bold(format);
    if (first_of_block) format_set_top(format, kRuleAbove[static_cast<int>(level)]);
  }
  return format;
}

int set_up_printing(lxw_worksheet* sheet, PdfPaper paper) {
  worksheet_set_landscape(sheet);
  worksheet_set_paper(sheet, paper == PdfPaper::kA4      ? kA4Paper
                             : paper == PdfPaper::kLegal ? kLegalPaper
                                                         : kLetterPaper);
  worksheet_fit_to_pages(sheet, 1, 0);
  const SheetMargins margins;
  worksheet_set_margins(sheet, margins.sides, margins.sides, margins.top_and_bottom,
                        margins.top_and_bottom);
  return worksheet_repeat_rows(sheet, 0, 0);
}

int set_page_header_and_footer(lxw_worksheet* sheet, const DocumentInfo& info) {
  lxw_header_footer_options options{};
  options.margin = SheetMargins{}.header_and_footer;
  const std::string header = std::string(kLeftPart) + header_text(info.title) +
                             std::string(kRightPart) + header_text(info.books);
  const std::string footer = std::string(kLeftPart) + header_text(info.run_date) +
                             std::string(kRightPart) + std::string(kPageOfPages);
  const lxw_error error = worksheet_set_header_opt(sheet, header.c_str(), &options);
  if (error != LXW_NO_ERROR) return error;
  return worksheet_set_footer_opt(sheet, footer.c_str(), &options);
}

}  // namespace tv
