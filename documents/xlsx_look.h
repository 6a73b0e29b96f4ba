#ifndef TALLYVANE_DOCUMENTS_XLSX_LOOK_H_
#define TALLYVANE_DOCUMENTS_XLSX_LOOK_H_

// How the export's workbook looks on the screen and on paper: the cells' styles by the row's
// level, and each sheet's print setup.

#include <map>
#include <string>

#include "documents/table_sink.h"
#include "host/byte_sink.h"
#include "host/printer_target.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace tv {

// What a cell holds, for its style.
enum class CellLook {
  kText,
  kTextAfterAmount,  // text beside a number at its left: set in, clear of its digits
  kAmount,           // with the table's decimals
  kCount,            // a whole number
  kMonth,            // a date shown as its month ("Jan 1986")
  kDate,             // a date shown as the day ("1/14/1986")
};

// The look of a number a column of `kind` holds; kText for text.
CellLook number_look(ColumnKind kind);

// The cell styles of one workbook, made as they are first asked for (the workbook owns them).
// The header row is bold, its amount headings right-aligned over their numbers. Totals rows are
// bold, and the first row of a block of totals has a rule above it: thin over a center's
// totals, thicker over a company's, double over the grand totals.
class XlsxStyles {
 public:
  explicit XlsxStyles(lxw_workbook* workbook) : workbook_(workbook) {}
  // Throws HostError when the library has no memory for a style.
  lxw_format* header(CellLook look);
  // nullptr for the library's default style.
  lxw_format* cell(RowLevel level, bool first_of_block, CellLook look, int decimals);

 private:
  lxw_format* made(int key);

  lxw_workbook* const workbook_;
  std::map<int, lxw_format*> formats_;
};

// The narrow margins of a sheet, in inches: what a wide report needs on its page.
struct SheetMargins {
  double sides = 0.25;
  double top_and_bottom = 0.75;
  double header_and_footer = 0.3;
};

// A sheet's print setup: landscape on `paper` (fanfold prints on letter), one page wide and as
// many long as it takes, the header row on every page, narrow margins. Returns the library's
// error code.
int set_up_printing(lxw_worksheet* sheet, PdfPaper paper);

// A sheet's page header and footer: the report's title at the left and the books at the right
// above, the run date at the left and "Page N of M" at the right below; texts in the books'
// character set. Returns the library's error code.
int set_page_header_and_footer(lxw_worksheet* sheet, const DocumentInfo& info);

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_XLSX_LOOK_H_
