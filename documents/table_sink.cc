/*
 * Holds the calendar helpers for month and day columns, and the check of an export's target.
 * parse_iso_date accepts only the exact "YYYY-MM-DD" form, and is_calendar_date then rejects
 * impossible days, so "1986-02-29" gives nothing while "1988-02-29" is kept.
 */
#include "documents/table_sink.h"

#include "host/temp_file.h"

namespace tv {
namespace {

// By the Gregorian rule, 1900 is not a leap year (divisible by 100 but not by 400), while 2000 is.
bool leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12; is_calendar_date checks that before calling this.
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

void append_digits(int value, int width, std::string& out) {
  std::string digits = std::to_string(value);
  // Zeros pad the number to `width` but never cut it, so year 12 gives "0012".
  if (digits.size() < static_cast<size_t>(width)) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

bool is_calendar_date(const CalendarDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= days_in_month(date.year, date.month);
}

void append_iso_date(const CalendarDate& date, std::string& out) {
  append_digits(date.year, 4, out);
  out += '-';
  append_digits(date.month, 2, out);
  out += '-';
  append_digits(date.day, 2, out);
}

std::optional<CalendarDate> parse_iso_date(std::string_view text) {
  constexpr size_t kLength = 10;  // "YYYY-MM-DD"
  if (text.size() != kLength || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto number = [&](size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
      // A non-digit gives -1, which is_calendar_date rejects because every field must be at least
      // 1.
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const CalendarDate date{number(0, 4), number(5, 2), number(8, 2)};
  if (!is_calendar_date(date)) return std::nullopt;
  return date;
}

void refuse_export_target(const std::string& path) {
  // The target must not be replaced, and must be a place where the export's file could take FILE's
  // place.
  refuse_replaced_target(path, "the export");
  refuse_unreplaceable_target(path, "the export");
}

}  // namespace tv
