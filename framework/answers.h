#ifndef TALLYVANE_FRAMEWORK_ANSWERS_H_
#define TALLYVANE_FRAMEWORK_ANSWERS_H_

// Named answers: a run that no operator attends (a month-end job from cron) says what it answers,
// not which keys to press. Each question names the answer it takes; in such a run the answer is
// typed for it as its keystrokes, so that it passes the very checks a typed answer passes, and
// the keyboard is never read.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/settings.h"

namespace tv {

struct ProgramProfile;

// The names of the answers, as --answer, the answers file and the man pages give them.
namespace answer {
inline constexpr std::string_view kDrive = "drive";
inline constexpr std::string_view kSystem = "system";
inline constexpr std::string_view kYear = "year";
inline constexpr std::string_view kPassword = "password";
inline constexpr std::string_view kDate = "date";
inline constexpr std::string_view kReport = "report";
inline constexpr std::string_view kBalances = "balances";
inline constexpr std::string_view kType = "type";
inline constexpr std::string_view kWindow = "window";
inline constexpr std::string_view kOutput = "output";
inline constexpr std::string_view kEntryDates = "entry_dates";
inline constexpr std::string_view kListing = "listing";
}  // namespace answer

// Which entry of its named answer a question reads: most questions take the whole answer; the
// session date is three fields; a listing of transprt is its function menu's entry, the month
// and the number file.
enum class AnswerPart {
  kWhole,
  kDateMonth,
  kDateDay,
  kDateYear,
  kListingMenu,
  kListingMonth,
  kListingFile,
};

// What a question of an unattended run is handed by its caller: the keystrokes of its named
// answer, typed for it at its first reading, or why there are none.
struct HandedAnswer {
  std::string_view name;
  std::optional<std::string> keys;  // none: the run has no answer this question reads
  std::string shown;                // "name = value" as a refusal names it
  // With no keys: the answer given is of no form the question reads, and the forms it reads;
  // empty when no answer was given at all.
  std::string_view forms;
};

// What an unattended run was told to answer, each answer read once when the sheet is made.
// Part of the Run.
class AnswerSheet {
 public:
  explicit AnswerSheet(const NamedAnswers& given);
  AnswerSheet(const AnswerSheet&) = delete;
  AnswerSheet& operator=(const AnswerSheet&) = delete;

  // True when the run was given answers: the keyboard is never read, every pause passes.
  bool unattended() const { return given_.any(); }

  // The answer for a question that takes `part` of the named answer `name`; none in a run an
  // operator attends. A listing's menu entry takes the next listing answer (the exit entry
  // after the last), and the month and number file questions after it read that listing.
  std::optional<HandedAnswer> answer_for(std::string_view name, AnswerPart part);

 private:
  // A date's month, day and year as typed, or a listing's month and number file; `read` false
  // for a value of no form read here (and for answers of other names).
  struct ReadAnswer {
    bool read = false;
    std::array<std::string, 3> keys;
  };

  // The index of the last answer given of `name`, or none.
  std::optional<size_t> last_given(std::string_view name) const;
  HandedAnswer listing_entry();

  const NamedAnswers& given_;
  std::vector<ReadAnswer> read_;  // for each answer given, in its order
  size_t listings_taken_ = 0;
  std::optional<size_t> listing_;  // the listing being made
};

// "answer 'SHOWN' refused: WHY": an answer refused, as shown ("name = value") with the reason.
std::string refused_answer(std::string_view shown, std::string_view why);

// Why the answers given cannot serve `profile`'s program, checked before anything is opened:
// a name it does not know or never asks (with the names it asks), a password given on the
// command line or in a file others may read, RENEW, a password that is not five keystrokes,
// a date or a listing of no form it reads. Empty when they can.
std::string refused_answers(const ProgramProfile& profile, const NamedAnswers& answers);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_ANSWERS_H_
