#include "framework/answers.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/error.h"
#include "base/text.h"
#include "framework/program_profile.h"
#include "host/console.h"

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

constexpr std::string_view kNoAnswerFor = "no answer for '";
constexpr std::string_view kAnswerWord = "answer '";
constexpr std::string_view kRefused = "' refused: ";
constexpr std::string_view kEnterKey = "\r";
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

// The first line the program wrote after the answer `typed`, without its bell and spaces: what
// it said to the answer. An input field shows the answer again before it says why it refuses it.
std::string first_said_line(std::string_view written, std::string_view typed) {
  if (!typed.empty() && written.starts_with(typed)) written.remove_prefix(typed.size());
  std::string line;
  for (const char c : written) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') {
      if (line.find_first_not_of(' ') != std::string::npos) break;
      line.clear();
      continue;
    }
    if (byte < 0x20 || byte == 0x7f) continue;
    if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
    line.push_back(c);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string question_text(std::string_view text) {
  std::string shown(text);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

std::string names_of(const ProgramProfile& profile) {
  std::string names;
  for (std::string_view name : profile.answer_names) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

std::string refused(std::string_view shown, std::string_view why) {
  return std::string(kAnswerWord) + std::string(shown) + std::string(kRefused) + std::string(why);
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
    return refused(
        answer::kPassword,
        "a password is never taken from the command line, where anyone may read it in the list "
        "of processes; put it in an answers file only you may read (chmod 600 FILE) and give "
        "--answers FILE");
  }
  if (!answers.file_not_private.empty()) {
    return refused(answer::kPassword, answers.file_not_private);
  }
  if (upper_case(given.value) == kRenew) {
    return refused(answer::kPassword,
                   "RENEW, the password change, is a dialogue with the operator and never an "
                   "answer; change the password at the screen");
  }
  if (given.value.size() != kPasswordKeystrokes) {
    return refused(answer::kPassword, "a password is five keystrokes");
  }
  return {};
}

std::string value_refused(const GivenAnswer& given, const NamedAnswers& answers) {
  if (given.name == answer::kPassword) return password_refused(given, answers);
  if (given.name == answer::kDate && !date_keys(given.value, answers.today)) {
    return refused(shown_answer(given.name, given.value), kDateForms);
  }
  if (given.name == answer::kListing && !listing_keys(given.value)) {
    return refused(shown_answer(given.name, given.value), kListingForms);
  }
  return {};
}

}  // namespace

const GivenAnswer* AnswerSheet::last_given(std::string_view name) const {
  const GivenAnswer* found = nullptr;
  for (const GivenAnswer& a : given_.given) {
    if (a.name == name) found = &a;
  }
  return found;
}

std::string AnswerSheet::keys_for(Asking& asking) {
  const auto missing = [&asking]() -> std::string {
    throw HostError(std::string(kNoAnswerFor) + std::string(asking.name) + "' (" +
                    question_text(asking.text) + ")");
  };
  if (asking.part == AnswerPart::kListingMenu) {
    size_t seen = 0;
    for (const GivenAnswer& a : given_.given) {
      if (a.name != answer::kListing) continue;
      if (seen++ == listings_taken_) {
        listing_ = &a;
        ++listings_taken_;
        asking.shown = shown_answer(a.name, a.value);
        return std::string(kListingEntry);
      }
    }
    if (seen == 0) return missing();
    asking.shown = std::string(asking.name) + " = (after the last)";
    return std::string(kExitEntry);
  }
  if (asking.part == AnswerPart::kListingMonth || asking.part == AnswerPart::kListingFile) {
    if (listing_ == nullptr) return missing();
    asking.shown = shown_answer(listing_->name, listing_->value);
    const auto keys = listing_keys(listing_->value);
    if (!keys) return missing();
    return asking.part == AnswerPart::kListingMonth ? keys->month : keys->file;
  }
  const GivenAnswer* given = last_given(asking.name);
  if (given == nullptr) return missing();
  asking.shown = shown_answer(given->name, given->value);
  switch (asking.part) {
    case AnswerPart::kDateMonth:
    case AnswerPart::kDateDay:
    case AnswerPart::kDateYear: {
      const auto date = date_keys(given->value, given_.today);
      if (!date) throw HostError(refused(asking.shown, kDateForms));
      if (asking.part == AnswerPart::kDateMonth) return date->month;
      return asking.part == AnswerPart::kDateDay ? date->day : date->year;
    }
    default:
      return whole_keys(given->name, given->value);
  }
}

void AnswerSheet::supply_entry(Console& console) {
  if (!unattended() || console.has_typed_ahead()) return;
  if (asking_ == nullptr) {
    // A pause: "Press return", the printer-ready wait, a screen page of the report.
    console.type_ahead(kEnterKey);
    return;
  }
  if (asking_->answered) {
    const std::string said = first_said_line(console.take_written(), asking_->typed);
    throw HostError(refused(asking_->shown, asking_->refusal.empty() ? said : asking_->refusal));
  }
  std::string keys = keys_for(*asking_);
  asking_->answered = true;
  if (asking_->name != answer::kPassword) asking_->typed = keys;
  console.keep_written(true);
  // A password is five keystrokes without Enter; every other answer ends with Enter.
  if (asking_->name != answer::kPassword) keys += kEnterKey;
  console.type_ahead(keys);
  std::fill(keys.begin(), keys.end(), '\0');
}

void AnswerSheet::refuse_answer_if_unattended(std::string_view said) const {
  if (!unattended() || asking_ == nullptr || !asking_->answered) return;
  throw HostError(refused(asking_->shown, first_said_line(said, asking_->typed)));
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
