/*
 * Lays out the pages of the twelve-month spreadsheet report: page headers, page ejects, one block
 * per account and one totals block per totals level. The layout functions are templates, so the
 * same sequence of items goes either to an Output or to a LineCursor. The *_room functions give an
 * upper bound on the bytes that sequence can take. start_new_page and print_account_block use that
 * bound to ask the printer for room and write the whole piece at once; when no room is given they
 * print through the Output line by line. TwelveMonthReport carries page_number and line_count from
 * call to call: a header sets line_count to 4, each block adds its lines, and eject_page pads the
 * page out to its last line.
 */
#include "spread12/layout.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "framework/masked_row.h"
#include "framework/report_texts.h"
#include "ledger/report_stops.h"

namespace tv::spread12 {

namespace stops = ledger::stops::twelve_month;

namespace {

constexpr std::string_view kTotalsHeading = "-Totals-";
constexpr std::string_view kCenterLabel = "Center ";
constexpr std::string_view kTwoSpaces = "  ";

// Column positions of the header items; LineCursor::tab_room of each one is part of the header's
// room bound.
constexpr int kTitleCol = 13;
constexpr ledger::RunDateColumns kRunDateColumns{.run_date = 11,
                                                 .company_label = 54,
                                                 .company_number = 66,
                                                 .company_name = 69,
                                                 .page_label = 121,
                                                 .page_text = "Page",
                                                 .page_number = 125};
// Month heading c is tabbed to 26 + 8*c, so the twelfth (c = 11) starts at 114, left of the totals
// heading at 120.
constexpr int kFirstMonthCol = 26;
constexpr int kMonthColStep = 8;
constexpr int kTotalsHeadingCol = 120;
constexpr int kRemarkCol = 25;
constexpr int kPlanOnlyAccountCol = 25;
constexpr int kPlanOnlyCenterCol = 33;

// Printed twice, followed by kSeparatorLast, which ends the line.
constexpr std::string_view kSeparatorHalf =
    "---------------------------------------------------------------";
constexpr std::string_view kSeparatorLast = "-";

// An account row's amounts: the twelve periods and, when given, the row total.
struct RowAmounts {
  // Thirteen slots: the twelve periods and an optional total; only the first `count` slots are
  // used.
  std::array<const Tally*, 13> tallies{};
  size_t count = 0;
  std::span<const Tally* const> span() const { return {tallies.data(), count}; }
};

RowAmounts row_amounts(const std::array<Tally, 12>& periods, const Tally* total) {
  RowAmounts row;
  for (size_t i = 0; i < periods.size(); ++i) row.tallies[i] = &periods[i];
  // Slot 12 holds the total, or null; with a null total, count is 12 and span() leaves that slot
  // out.
  row.tallies.back() = total;
  row.count = periods.size() + (total != nullptr ? 1 : 0);
  return row;
}

// An account's description line, on an Output or a LineCursor: both take the same items by the
// same rules.
template <typename Line>
void lay_description_line(Line& line, const ledger::AccountRecord& a, bool all_balances) {
  line.text(a.description);
  if (all_balances) {
    line.tab(kRemarkCol);
    line.text(a.remark);
  } else {
    line.tab(kPlanOnlyAccountCol);
    line.text(a.account_no);
    line.tab(kPlanOnlyCenterCol);
    line.text(kCenterLabel);
    line.text(a.center);
    line.text(kTwoSpaces);
    line.text(a.remark);
  }
  line.end_line();
}

// The most the description line takes: each tab at its most, every text whole.
size_t description_room(const ledger::AccountRecord& a, bool all_balances) {
  // This bound must cover every byte lay_description_line can write, because the account block is
  // laid directly into room of this size.
  const size_t room = a.description.size() + a.remark.size() + LineCursor::kLineEndRoom;
  if (all_balances) return room + LineCursor::tab_room(kRemarkCol);
  return room + LineCursor::tab_room(kPlanOnlyAccountCol) + a.account_no.size() +
         LineCursor::tab_room(kPlanOnlyCenterCol) + kCenterLabel.size() + a.center.size() +
         kTwoSpaces.size();
}

void print_separator(Output& out) {
  out.text(kSeparatorHalf);
  out.text(kSeparatorHalf);
  out.line(kSeparatorLast);
}

// A row's two lines and the separator; `label` is placed first when not empty.
void print_totals_row(Output& out, const MaskedRow& first, const MaskedRow& second,
                      std::string_view label, const std::array<Tally, 12>& periods,
                      const Tally* total) {
  const auto& p = periods;
  // The first line takes periods 1, 3, 5 and so on (indices 0, 2, …, 10) and then the total. The
  // span drops the seventh slot when there is no total, as for year-to-date variance.
  const std::array<const Tally*, 7> odd{&p[0], &p[2], &p[4], &p[6], &p[8], &p[10], total};
  const std::span<const Tally* const> first_amounts(odd.data(), total != nullptr ? 7 : 6);
  // An empty label is passed as no items at all, not as one empty item.
  if (label.empty()) {
    first.print(out, {}, first_amounts);
  } else {
    first.print(out, {label}, first_amounts);
  }
  const std::array<const Tally*, 6> even{&p[1], &p[3], &p[5], &p[7], &p[9], &p[11]};
  second.print(out, {}, even);
  print_separator(out);
}

}  // namespace

namespace {

// A set of four printer control codes as the bytes sent.
std::array<char, 4> code_bytes(const std::array<int, 4>& codes) {
  std::array<char, 4> bytes{};
  for (size_t i = 0; i < codes.size(); ++i) {
    // Converting through unsigned char keeps each code's low eight bits, so codes from 128 to 255
    // come out as those bytes.
    bytes[i] = static_cast<char>(static_cast<unsigned char>(codes[i]));
  }
  return bytes;
}
// The four code bytes and the end of their line.
constexpr size_t kCodesRoom = 4 + LineCursor::kLineEndRoom;

template <typename Line>
void lay_printer_codes(Line& line, const std::array<int, 4>& codes) {
  const std::array<char, 4> bytes = code_bytes(codes);
  line.text(std::string_view(bytes.data(), bytes.size()));
  line.end_line();
}

// Overloads on the line type let lay_page_header pick the run-date writer for Output or for
// LineCursor.
void lay_run_date(Output& out, const ledger::RunDateColumns& columns, std::string_view run_date,
                  HeaderCompany company, int page_number) {
  ledger::print_run_date_line(out, columns, run_date, company, page_number);
}
void lay_run_date(LineCursor& line, const ledger::RunDateColumns& columns,
                  std::string_view run_date, HeaderCompany company, int page_number) {
  ledger::lay_run_date_line(line, columns, run_date, company, page_number);
}

// The page header after the page number is raised, on an Output or a LineCursor: both take the
// same items by the same rules.
template <typename Line>
void lay_page_header(Line& line, const TwelveMonthReport& report, HeaderCompany company) {
  // The header goes title line, report title, the condensed codes unless full size, the run-date
  // line, then the column heads with each month and the totals heading.
  const ledger::PageHeading& heading = report.heading;
  line.tab(kTitleCol);
  line.text(ledger::spreadsheet_title(report.account_scope));
  line.end_line();
  line.text(heading.report_title);
  line.end_line();
  if (!report.full_size) lay_printer_codes(line, report.condensed_codes);
  lay_run_date(line, kRunDateColumns, heading.run_date, company, report.page_number);
  line.text(kDescriptionColumnHead);
  for (size_t c = 0; c < heading.month_heading.size(); ++c) {
    line.tab(kFirstMonthCol + kMonthColStep * static_cast<int>(c));
    line.text(heading.month_heading[c]);
  }
  line.tab(kTotalsHeadingCol);
  line.text(kTotalsHeading);
  line.end_line();
}

// The most the page header takes: each tab at its most, every text whole.
size_t page_header_room(const TwelveMonthReport& report, HeaderCompany company) {
  const ledger::PageHeading& heading = report.heading;
  // Adds up exactly what lay_page_header writes, with each tab at its widest. The two line ends
  // belong to the title and report-title lines, and kCodesRoom is added only when the report is
  // condensed.
  size_t room = LineCursor::tab_room(kTitleCol) +
                ledger::spreadsheet_title(report.account_scope).size() +
                heading.report_title.size() + 2 * LineCursor::kLineEndRoom +
                (report.full_size ? 0 : kCodesRoom) +
                ledger::run_date_line_room(kRunDateColumns, heading.run_date, company) +
                kDescriptionColumnHead.size() + LineCursor::tab_room(kTotalsHeadingCol) +
                kTotalsHeading.size() + LineCursor::kLineEndRoom;
  for (size_t c = 0; c < heading.month_heading.size(); ++c) {
    room += LineCursor::tab_room(kFirstMonthCol + kMonthColStep * static_cast<int>(c)) +
            heading.month_heading[c].size();
  }
  return room;
}

// The last line number of a page.
int last_page_line(const TwelveMonthReport& report) {
  // Page lines are counted from 0, so a page of N lines ends at line N - 1.
  return (report.full_size ? stops::kFullSizePageLines : stops::kCondensedPageLines) - 1;
}

}  // namespace

void send_printer_codes(Output& out, const std::array<int, 4>& codes) {
  lay_printer_codes(out, codes);
}

void print_page_header(Output& out, TwelveMonthReport& report, HeaderCompany company) {
  // The number is raised before the header is laid, so the header shows the new page number.
  ++report.page_number;
  report.line_count = 0;
  lay_page_header(out, report, company);
  // After a header the page counts four lines used, whether or not a codes line was sent.
  report.line_count = 4;
}

void eject_page(Output& out, const TwelveMonthReport& report) {
  const int last = last_page_line(report);
  for (int counter = report.line_count; counter <= last; ++counter) out.end_line();
}

void start_new_page(Output& out, TwelveMonthReport& report, HeaderCompany company) {
  // The page's end, the codes and the next page's header straight into the printer's room
  // when it gives room: they leave in one piece.
  const int blank_lines = std::max(0, last_page_line(report) - report.line_count + 1);
  const size_t room = static_cast<size_t>(blank_lines) * LineCursor::kLineEndRoom +
                      (report.full_size ? 0 : kCodesRoom) + page_header_room(report, company);
  // A null room means the same bytes are sent through the Output piece by piece below.
  if (char* const at = out.room(room)) {
    // The cursor starts at the Output's current column, so its tabs are measured as the Output
    // would measure them.
    LineCursor page(at, out.column());
    for (int i = 0; i < blank_lines; ++i) page.end_line();
    if (!report.full_size) lay_printer_codes(page, report.normal_codes);
    // This path does not call print_page_header, so it raises the page number and sets line_count
    // itself, just as that function does.
    ++report.page_number;
    lay_page_header(page, report, company);
    out.commit(page);
    report.line_count = 4;
    return;
  }
  // Same order as above: pad the page, send the normal-size codes when condensed, then the header.
  eject_page(out, report);
  if (!report.full_size) send_printer_codes(out, report.normal_codes);
  print_page_header(out, report, company);
}

void TwelveMonthPages::print_account_block(const ledger::AccountRecord& account,
                                           const Level& rows) {
  Output& out = out_;
  TwelveMonthReport& report = report_;
  const ledger::AccountRecord& a = account;
  const PrintMasks& masks = *report.masks;

  // All balances gives six lines (description, plan, encumbrance, actual, variance, year-to-date
  // variance); otherwise two lines (description and plan).
  const bool all_balances = report.all_balances();

  // The account's own rows hold its amounts exactly, in cents where they are whole cents.
  const RowAmounts plan = row_amounts(rows.plan.period, &rows.plan.total);
  const RowAmounts encumbrance = row_amounts(rows.encumbrance.period, &rows.encumbrance.total);
  const RowAmounts actual = row_amounts(rows.actual.period, &rows.actual.total);
  const RowAmounts variance = row_amounts(rows.variance.period, &rows.variance.total);
  // Year-to-date variance has no row total, so its row carries twelve amounts.
  const RowAmounts ytd_variance = row_amounts(rows.ytd_variance, nullptr);
  const int lines = all_balances ? 6 : 2;

  // The whole block straight into the printer's room when the compiled rows take every row.
  const size_t room = description_room(a, all_balances) + masks.plan.room() +
                      (all_balances ? masks.encumbrance.room() + masks.actual.room() +
                                          masks.variance.room() + masks.ytd_variance.room()
                                    : 0);
  if (char* const at = out.room(room)) {
    LineCursor block(at, out.column());
    lay_description_line(block, a, all_balances);
    // lay returns false when a mask cannot lay its row; && stops at the first such mask.
    const bool laid =
        masks.plan.lay(block, {a.company_no, a.drcr_flag}, plan.span()) &&
        (!all_balances || (masks.encumbrance.lay(block, {a.center}, encumbrance.span()) &&
                           masks.actual.lay(block, {a.account_no}, actual.span()) &&
                           masks.variance.lay(block, {}, variance.span()) &&
                           masks.ytd_variance.lay(block, {}, ytd_variance.span())));
    if (laid) {
      out.commit(block);
      report.line_count += lines;
      return;
    }
    // Committing an empty cursor at `at` writes nothing. The whole block, description line
    // included, is then printed again below.
    out.commit(LineCursor(at, out.column()));  // the room goes back unused
  }
  // This path prints the same rows with the same items as the one above.
  lay_description_line(out, a, all_balances);
  masks.plan.print(out, {a.company_no, a.drcr_flag}, plan.span());
  if (all_balances) {
    masks.encumbrance.print(out, {a.center}, encumbrance.span());
    masks.actual.print(out, {a.account_no}, actual.span());
    masks.variance.print(out, {}, variance.span());
    masks.ytd_variance.print(out, {}, ytd_variance.span());
  }
  report.line_count += lines;
}

void TwelveMonthPages::print_totals_block(ledger::TotalsLevel level, const Level& totals) {
  Output& out = out_;
  TwelveMonthReport& report = report_;
  const PrintMasks& masks = *report.masks;
  // The label is looked up by the level's index.
  const std::string_view label = ledger::kTotalsBlockLabels[static_cast<size_t>(level)];
  // The blank line counts: one plus the two lines and separator of the plan row gives 4, and with
  // all balances, one plus five rows of three lines gives 16.
  out.end_line();
  print_totals_row(out, masks.totals_plan, masks.totals_second, label, totals.plan.period,
                   &totals.plan.total);
  if (!report.all_balances()) {
    report.line_count += 4;
    return;
  }
  print_totals_row(out, masks.totals_encumbrance, masks.totals_second, {},
                   totals.encumbrance.period, &totals.encumbrance.total);
  print_totals_row(out, masks.totals_actual, masks.totals_second, {}, totals.actual.period,
                   &totals.actual.total);
  print_totals_row(out, masks.totals_variance, masks.totals_second, {}, totals.variance.period,
                   &totals.variance.total);
  print_totals_row(out, masks.totals_ytd_variance, masks.totals_second, {}, totals.ytd_variance,
                   nullptr);
  report.line_count += 16;
}

}  // namespace tv::spread12
