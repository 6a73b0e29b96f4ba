/*
 * Turns the operator's export text into a format and a path, and back again. A case-blind "xlsx:"
 * or "csv:" prefix is tried first; failing that, the ending of the file's name chooses the format;
 * export_target_text rebuilds the prefixed form.
 */
#include "host/export_target.h"

#include <tuple>

#include "base/text.h"

namespace tv {
namespace {

bool same_letters(std::string_view a, std::string_view b) {
  return upper_case(a) == upper_case(b);
}

}  // namespace

std::string_view name_ending(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // Examples: "dir.v2/report" gives empty, since only the last name counts; ".csv" gives empty;
  // "a.CSV" gives ".CSV".
  return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

std::optional<ExportTarget> parse_export_target(std::string_view text) {
  const auto kinds = {std::tuple{kXlsxExportPrefix, kXlsxExportEnding, TableFormat::kXlsx},
                      std::tuple{kCsvExportPrefix, kCsvExportEnding, TableFormat::kCsv}};
  for (const auto& [prefix, ending, format] : kinds) {
    // The size must be strictly greater, so a bare "csv:" with no FILE falls through to the ending
    // test and yields nothing.
    if (text.size() > prefix.size() && same_letters(text.substr(0, prefix.size()), prefix)) {
      return ExportTarget{format, std::string(text.substr(prefix.size()))};
    }
  }
  // This runs only after every prefix has been tried, so "csv:report.xlsx" is CSV with path
  // "report.xlsx".
  for (const auto& [prefix, ending, format] : kinds) {
    if (same_letters(name_ending(text), ending)) return ExportTarget{format, std::string(text)};
  }
  return std::nullopt;
}

std::string export_target_text(const ExportTarget& target) {
  const std::string_view prefix =
      target.format == TableFormat::kXlsx ? kXlsxExportPrefix : kCsvExportPrefix;
  // The prefix is always written, even for a target that was given as FILE.xlsx alone.
  return std::string(prefix) + target.path;
}

}  // namespace tv
