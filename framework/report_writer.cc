/*
 * ReportWriter is the base that every report's writer shares. It keeps references to the session's
 * output, export rows and document title. end_of_report prints the closing line and then ends the
 * export's table. begin_table opens a table only when an export is on. name_document adds each
 * report's title to one shared document title.
 */
#include "framework/report_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "framework/report_texts.h"
#include "framework/run_state.h"

namespace tv {

namespace {

// A totals row's words and its level's, by RowLevel (grand, company, center).
constexpr std::array<std::string_view, 3> kTotalsWords = {"Grand totals", "Company totals",
                                                          "Center totals"};
constexpr std::array<std::string_view, 3> kLevelWords = {"Grand", "Company", "Center"};

// Between the titles of a document's reports.
constexpr std::string_view kTitleSeparator = "; ";

}  // namespace

ReportWriter::ReportWriter(Session& session)
    : out_(session.out), rows_(session.export_rows), document_title_(session.document_title) {}

void ReportWriter::end_of_report() {
  out_.line(kEndOfReport);
  rows_.end_table();
}

// Indexed by the RowLevel's value, so only grand, company and center (0 to 2) are valid; at()
// throws std::out_of_range for anything else.
std::string_view ReportWriter::totals_words(RowLevel level) {
  return kTotalsWords.at(static_cast<size_t>(level));
}

std::string_view ReportWriter::level_word(RowLevel level) {
  return kLevelWords.at(static_cast<size_t>(level));
}

// Splits the current title on "; " and returns if any part equals `title`. For example, with "A;
// B", adding "B" changes nothing and adding "C" gives "A; B; C".
void ReportWriter::name_document(std::string_view title) {
  if (title.empty()) return;
  std::string_view named = document_title_;
  for (;;) {
    // For the last part find() gives npos, which min turns into the size, so the loop ends after
    // that part.
    const size_t end = std::min(named.find(kTitleSeparator), named.size());
    if (named.substr(0, end) == title) return;
    if (end == named.size()) break;
    named.remove_prefix(end + kTitleSeparator.size());
  }
  if (!document_title_.empty()) document_title_ += kTitleSeparator;
  document_title_ += title;
}

void ReportWriter::begin_table(TableShape shape) {
  if (rows_.on()) rows_.begin_table(std::move(shape));
}

}  // namespace tv
