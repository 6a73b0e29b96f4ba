#ifndef TALLYVANE_HOST_SETTING_VALUES_H_
#define TALLYVANE_HOST_SETTING_VALUES_H_

// The values the settings and the options take, each read by one parser that the settings file,
// the command line and the books tool share. A word is taken in either case of letters, as
// operators spell it: "A4", "Letter", "LEGAL", "Yes".

#include <chrono>
#include <optional>
#include <string_view>

#include "host/printer_target.h"

namespace tv {

// The longest a run waits for a printer file another report holds; nothing: as long as that
// report holds it.
using PrinterWait = std::optional<std::chrono::seconds>;

// The longest wait that --wait and the wait key take, in seconds: a day. Longer is "forever".
inline constexpr int kLongestPrinterWaitSeconds = 86400;

// A whole number from 0 to `most`, in digits only; nothing for any other text.
std::optional<int> parse_whole_number(std::string_view value, int most);

// "yes" as true, "no" as false; nothing for any other text.
std::optional<bool> parse_yes_no(std::string_view value);

// SECONDS (0 to kLongestPrinterWaitSeconds) as that wait, "forever" as no bound; nothing for any
// other text.
std::optional<PrinterWait> parse_printer_wait(std::string_view value);

// "fanfold", "letter", "a4" or "legal" as the paper; nothing for any other text. The programs'
// --pdf-paper and pdf_paper and the books tool's --paper all read it.
std::optional<PdfPaper> parse_pdf_paper(std::string_view value);

}  // namespace tv

#endif  // TALLYVANE_HOST_SETTING_VALUES_H_
