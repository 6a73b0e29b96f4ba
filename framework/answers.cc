#include "framework/answers.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/error.h"
#include "base/text.h"
#include "framework/program_profile.h"

namespace tv {
namespace {

// The words an answer may say instead of the system's own letter.
struct AnswerWord {
  std::string_view name;
  std::string_view word;
  std::string_view keys;
};
constexpr std::array<AnswerWord, 10> kAnswerWords = {{
    {answer::kReport, "all", "1"},
    {answer::kReport, "debit", "2"},
    {answer::kBalances, "all", "A"},
    {answer::kBalances, "plan", "P"},
    {answer::kType, "full", "Y"},
    {answer::kType, "condensed", "N"},
    {answer::kOutput, "printer", "Y"},
    {answer::kOutput, "screen", "N"},
    {answer::kEntryDates, "yes", "Y"},
    {answer::kEntryDates, "no", "N"},
}};

// Every name any program asks: a name outside it is unknown, one inside it that a program does
// not ask is a name of another program.
constexpr std::array<std::string_view, 12> kAllNames = {
    answer::kDrive,  answer::kSystem, answer::kYear,       answer::kPassword,
    answer::kDate,   answer::kReport, answer::kBalances,   answer::kType,
    answer::kWindow, answer::kOutput, answer::kEntryDates, answer::kListing,
};

constexpr std::string_view kAnswerWord = "answer '";
constexpr std::string_view kRefused = "' refused: ";
// The listing's menu entries: one more listing, or the end of the job.
constexpr std::string_view kListingEntry = "1";
constexpr std::string_view kExitEntry = "E";
// A listing that names no number file lists the month's first.
constexpr std::string_view kFirstFile = "1";
// The password change is a dialogue with the operator, never an answer.
constexpr std::string_view kRenew = "RENEW";
constexpr size_t kPasswordKeystrokes = 5;

constexpr std::string_view kDateForms = "a date is MM/DD, MM/DD/YY, YYYY-MM-DD or today";
constexpr std::string_view kListingForms =
    "a listing is MONTH or MONTH/FILE, the month's place in the fiscal year and its number "
    "file (3/2)";
constexpr std::string_view kToday = "today";

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool all_digits(std::string_view text, size_t least, size_t most) {
  return text.size() >= least && text.size() <= most &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The three fields of the session date as typed: month, day and year (empty: Enter, which keeps
// the system year). Nothing for a date of no form read here.
struct DateKeys {
  std::string month;
  std::string day;
  std::string year;
};
// A month or day as an operator types it: without its leading zero.
std::string as_typed(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return std::string(digits);
}

std::optional<DateKeys> date_keys(std::string_view value, std::string_view today) {
  if (value == kToday) value = today;
  if (const auto parts = split(value, "/"); parts.size() == 2 || parts.size() == 3) {
    if (!all_digits(parts[0], 1, 2) || !all_digits(parts[1], 1, 2)) return std::nullopt;
    if (parts.size() == 3 && !all_digits(parts[2], 2, 2)) return std::nullopt;
    return DateKeys{as_typed(parts[0]), as_typed(parts[1]),
                    parts.size() == 3 ? std::string(parts[2]) : std::string()};
  }
  if (const auto parts = split(value, "-"); parts.size() == 3) {
    if (!all_digits(parts[0], 4, 4) || !all_digits(parts[1], 2, 2) || !all_digits(parts[2], 2, 2))
      return std::nullopt;
    return DateKeys{as_typed(parts[1]), as_typed(parts[2]), std::string(parts[0].substr(2))};
  }
  return std::nullopt;
}

// A listing's month and number file as typed.
struct ListingKeys {
  std::string month;
  std::string file;
};
std::optional<ListingKeys> listing_keys(std::string_view value) {
  const auto parts = split(value, "/");
  if (parts.size() > 2 || parts[0].empty() || (parts.size() == 2 && parts[1].empty())) {
    return std::nullopt;
  }
  return ListingKeys{std::string(parts[0]), std::string(parts.size() == 2 ? parts[1] : kFirstFile)};
}

// The answer as keystrokes: the system's letter for a word, else the answer as typed.
std::string whole_keys(std::string_view name, std::string_view value) {
  const std::string lower = lower_case(value);
  for (const AnswerWord& w : kAnswerWords) {
    if (w.name == name && w.word == lower) return std::string(w.keys);
  }
  return std::string(value);
}

std::string names_of(const ProgramProfile& profile) {
  std::string names;
  for (std::string_view name : profile.answer_names) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

// "name = value" as a message quotes it: a value of any length or bytes stays a short line of
// printable text, so that a refusal can neither flood a log nor write raw bytes to it.
std::string shown_answer(std::string_view name, std::string_view value) {
  // The password is never written anywhere, its refusals included.
  if (name == answer::kPassword) return std::string(name);
  return printable_excerpt(name) + " = " + printable_excerpt(value);
}

std::string password_refused(const GivenAnswer& given, const NamedAnswers& answers) {
  if (given.source == AnswerSource::kCommandLine) {
    return refused_answer(
        answer::kPassword,
        "a password is never taken from the command line, where anyone may read it in the list "
        "of processes; put it in an answers file only you may read (chmod 600 FILE) and give "
        "--answers FILE");
  }
  if (!answers.file_not_private.empty()) {
    return refused_answer(answer::kPassword, answers.file_not_private);
  }
  if (upper_case(given.value) == kRenew) {
    return refused_answer(
        answer::kPassword,
        "RENEW, the password change, is a dialogue with the operator and never an "
        "answer; change the password at the screen");
  }
  if (given.value.size() != kPasswordKeystrokes) {
    return refused_answer(answer::kPassword, "a password is five keystrokes");
  }
  return {};
}

std::string value_refused(const GivenAnswer& given, const NamedAnswers& answers) {
  if (given.name == answer::kPassword) return password_refused(given, answers);
  if (given.name == answer::kDate && !date_keys(given.value, answers.today)) {
    return refused_answer(shown_answer(given.name, given.value), kDateForms);
  }
  if (given.name == answer::kListing && !listing_keys(given.value)) {
    return refused_answer(shown_answer(given.name, given.value), kListingForms);
  }
  return {};
}

}  // namespace

std::string refused_answer(std::string_view shown, std::string_view why) {
  return std::string(kAnswerWord) + std::string(shown) + std::string(kRefused) + std::string(why);
}

AnswerSheet::AnswerSheet(const NamedAnswers& given) : given_(given) {
  read_.resize(given.given.size());
  for (size_t i = 0; i < given.given.size(); ++i) {
    const GivenAnswer& a = given.given[i];
    if (a.name == answer::kDate) {
      if (const auto date = date_keys(a.value, given.today)) {
        read_[i] = {true, {date->month, date->day, date->year}};
      }
    } else if (a.name == answer::kListing) {
      if (const auto listing = listing_keys(a.value)) {
        read_[i] = {true, {listing->month, listing->file, {}}};
      }
    }
  }
}

std::optional<size_t> AnswerSheet::last_given(std::string_view name) const {
  std::optional<size_t> found;
  for (size_t i = 0; i < given_.given.size(); ++i) {
    if (given_.given[i].name == name) found = i;
  }
  return found;
}

HandedAnswer AnswerSheet::listing_entry() {
  size_t seen = 0;
  for (size_t i = 0; i < given_.given.size(); ++i) {
    const GivenAnswer& a = given_.given[i];
    if (a.name != answer::kListing) continue;
    if (seen++ == listings_taken_) {
      listing_ = i;
      ++listings_taken_;
      return {answer::kListing, std::string(kListingEntry), shown_answer(a.name, a.value), {}};
    }
  }
  if (seen == 0) return {answer::kListing, std::nullopt, {}, {}};
  return {answer::kListing,
          std::string(kExitEntry),
          std::string(answer::kListing) + " = (after the last)",
          {}};
}

std::optional<HandedAnswer> AnswerSheet::answer_for(std::string_view name, AnswerPart part) {
  if (!unattended()) return std::nullopt;
  if (part == AnswerPart::kListingMenu) return listing_entry();
  HandedAnswer handed{name, std::nullopt, {}, {}};
  const bool of_listing = part == AnswerPart::kListingMonth || part == AnswerPart::kListingFile;
  const std::optional<size_t> at = of_listing ? listing_ : last_given(name);
  if (!at) return handed;
  const GivenAnswer& given = given_.given[*at];
  const ReadAnswer& read = read_[*at];
  handed.shown = shown_answer(given.name, given.value);
  switch (part) {
    case AnswerPart::kWhole:
      handed.keys = whole_keys(given.name, given.value);
      break;
    case AnswerPart::kListingMenu:
      break;
    case AnswerPart::kListingMonth:
    case AnswerPart::kListingFile:
      if (read.read) handed.keys = read.keys[part == AnswerPart::kListingMonth ? 0 : 1];
      break;
    case AnswerPart::kDateMonth:
    case AnswerPart::kDateDay:
    case AnswerPart::kDateYear:
      if (read.read) {
        handed.keys = read.keys[part == AnswerPart::kDateMonth ? 0
                                : part == AnswerPart::kDateDay ? 1
                                                               : 2];
      } else {
        handed.forms = kDateForms;
      }
      break;
  }
  return handed;
}

std::string refused_answers(const ProgramProfile& profile, const NamedAnswers& answers) {
  for (const GivenAnswer& given : answers.given) {
    const auto& asked = profile.answer_names;
    if (std::find(asked.begin(), asked.end(), given.name) == asked.end()) {
      const bool known =
          std::find(kAllNames.begin(), kAllNames.end(), given.name) != kAllNames.end();
      const std::string name = printable_excerpt(given.name);
      return (known ? "answer '" + name + "' is not asked by " + std::string(profile.name)
                    : "unknown answer '" + name + "'") +
             "; the answers " + std::string(profile.name) + " takes: " + names_of(profile);
    }
    if (std::string why = value_refused(given, answers); !why.empty()) return why;
  }
  return {};
}

}  // namespace tv
