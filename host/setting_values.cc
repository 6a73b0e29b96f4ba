/*
 * Parses the setting values. Each parser returns nothing for text it does not accept, and the
 * caller words its own message.
 */
#include "host/setting_values.h"

#include <array>
#include <charconv>

#include "base/text.h"

namespace tv {

std::optional<int> parse_whole_number(std::string_view value, int most) {
  int n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // from_chars stops at the first non-digit and reports out-of-range values as an error. With the
  // end check, "5s" and " 5" are refused; n < 0 refuses "-3". With most 86400, "86401" gives
  // nothing.
  if (ec != std::errc() || end != value.data() + value.size() || n < 0 || n > most) {
    return std::nullopt;
  }
  return n;
}

std::optional<bool> parse_yes_no(std::string_view value) {
  const auto choice = choice_of(value, {"yes", "no"});
  if (!choice) return std::nullopt;
  // Index 0 is "yes", so "yes" gives true.
  return *choice == 0;
}

std::optional<PrinterWait> parse_printer_wait(std::string_view value) {
  // "forever" is checked before the digits. An empty PrinterWait means no bound, while "0" gives a
  // wait of zero seconds.
  if (choice_of(value, {"forever"})) return PrinterWait{};
  const auto seconds = parse_whole_number(value, kLongestPrinterWaitSeconds);
  if (!seconds) return std::nullopt;
  return PrinterWait{std::chrono::seconds(*seconds)};
}

std::optional<PdfPaper> parse_pdf_paper(std::string_view value) {
  // kPapers lists the papers in the same order as the words, so the index carries over: "a4" is
  // index 2, which is kA4.
  constexpr std::array<PdfPaper, 4> kPapers = {PdfPaper::kFanfold, PdfPaper::kLetter, PdfPaper::kA4,
                                               PdfPaper::kLegal};
  const auto choice = choice_of(value, {"fanfold", "letter", "a4", "legal"});
  if (!choice) return std::nullopt;
  return kPapers[*choice];
}

}  // namespace tv
