#ifndef TALLYVANE_DOCUMENTS_FORM_COUNT_H_
#define TALLYVANE_DOCUMENTS_FORM_COUNT_H_

#include <cstdint>
#include <string_view>

#include "documents/forms_printer.h"

namespace tv {

// The lines (line feeds) of a report's bytes and the forms (pages) the continuous-forms printer
// tears off from them, counted as cheaply as the bytes allow. As long as they hold nothing but
// text, carriage returns, line feeds and bytes the printer passes over (BEL, NUL, DEL and the
// like), the printer stays as it was switched on: pica type, sixth-inch lines, eleven-inch
// forms of 66 lines each. Then the forms are every one up to the one that holds the last
// character printed, and the line feeds alone place it: only the last lines are looked at. From
// the first printer code on (tab, form feed, condensed type on or off, escape), the forms
// printer counts, started where the plain text left the paper, so the count is the forms
// printer's for every stream.
class FormCount {
 public:
  FormCount() : forms_(pages_, FormsPrinter::Detail::kFormsOnly) {}
  FormCount(const FormCount&) = delete;
  FormCount& operator=(const FormCount&) = delete;

  // The bytes in pieces of any size.
  void feed(std::string_view bytes);
  int64_t lines() const { return line_feeds_; }
  // Tears off the last form: call it once, after the last byte.
  int64_t finish();

 private:
  struct PageCount : FormStack {
    void take_form(const PrintedForm&) override { ++pages; }
    int64_t pages = 0;
  };

  void feed_plain(const unsigned char* p, const unsigned char* end, int64_t line_feeds);
  void start_forms_printer();

  PageCount pages_;
  FormsPrinter forms_;
  bool printing_forms_ = false;  // a printer code came: the forms printer counts
  bool fed_ = false;
  int64_t line_feeds_ = 0;
  // Of the plain text: the line feeds before the last line with a character printed on it (-1:
  // none yet), and the head's column, in characters from the left end of the carriage.
  int64_t last_printed_line_ = -1;
  int64_t column_ = 0;
};

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_FORM_COUNT_H_
