#include "records/books_names.h"

#include <algorithm>

#include "records/books_format.h"

namespace tv {
namespace {

// A year's text in a books file's name: two digits after its prefix; then the system ID, two
// characters of any kind (the Control record's ID names the files, and the books may hold any).
constexpr size_t kYearDigits = 2;
constexpr size_t kSystemIdLength = 2;

bool same_ignoring_case(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_year_text(std::string_view text) {
  return text.size() == kYearDigits && std::all_of(text.begin(), text.end(), is_digit);
}

// A month's file number as transprt writes it into the name: the number from 1 up to but not
// including 10 as plain number text, "3" or, typed with a fraction, "2.5".
bool is_file_number_text(std::string_view text) {
  if (text.empty() || text[0] < '1' || text[0] > '9') return false;
  if (text.size() == 1) return true;
  const std::string_view fraction = text.substr(1);
  return fraction.size() >= 2 && fraction[0] == '.' &&
         std::all_of(fraction.begin() + 1, fraction.end(), is_digit);
}

}  // namespace

std::optional<YearFileName> year_file_name(std::string_view bare_name) {
  // The year and the system ID after `prefix`, then `rest`; nothing when they do not follow.
  const auto parts = [&](std::string_view prefix) -> std::optional<YearFileName> {
    const size_t id_at = prefix.size() + kYearDigits;
    if (bare_name.size() < id_at + kSystemIdLength ||
        !same_ignoring_case(bare_name.substr(0, prefix.size()), prefix) ||
        !is_year_text(bare_name.substr(prefix.size(), kYearDigits))) {
      return std::nullopt;
    }
    return YearFileName{prefix, bare_name.substr(prefix.size(), kYearDigits),
                        bare_name.substr(id_at, kSystemIdLength),
                        bare_name.substr(id_at + kSystemIdLength)};
  };
  for (std::string_view prefix : {ledger::kControlNamePrefix, ledger::kMasterNamePrefix}) {
    if (auto name = parts(prefix); name && name->file_number.empty()) return name;
  }
  for (std::string_view month : ledger::kMonthAbbreviations) {
    if (auto name = parts(month); name && is_file_number_text(name->file_number)) return name;
  }
  return std::nullopt;
}

bool is_books_file_name(std::string_view bare_name) {
  for (std::string_view name : ledger::kBooksFileNames) {
    if (same_ignoring_case(bare_name, name)) return true;
  }
  return year_file_name(bare_name).has_value();
}

}  // namespace tv
