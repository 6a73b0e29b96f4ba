#ifndef TALLYVANE_FRAMEWORK_ANSWERS_H_
#define TALLYVANE_FRAMEWORK_ANSWERS_H_

// Named answers: a run that no operator attends (a month-end job from cron) says what it answers,
// not which keys to press. Each question names the answer it takes; in such a run the answer is
// typed for it as its keystrokes, so that it passes the very checks a typed answer passes, and
// the keyboard is never read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/settings.h"

namespace tv {

class Console;
class NamedQuestion;
struct Run;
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

// What an unattended run was told to answer, and the question being asked. Part of the Run.
class AnswerSheet {
 public:
  explicit AnswerSheet(const NamedAnswers& given) : given_(given) {}
  AnswerSheet(const AnswerSheet&) = delete;
  AnswerSheet& operator=(const AnswerSheet&) = delete;

  // True when the run was given answers: the keyboard is never read, every pause passes.
  bool unattended() const { return given_.any(); }

 private:
  friend class NamedQuestion;
  friend void supply_entry(Run& run);
  friend void refuse_answer_if_unattended(Run& run, std::string_view said);

  // supply_entry() on the run's answers and console.
  void supply_entry(Console& console);
  // A question that ends the job on an answer it does not take, instead of asking again (the
  // password gate's system ID): in an unattended run its answer is refused, HostError with `said`.
  void refuse_answer_if_unattended(std::string_view said) const;

  // The question being asked, while its scope lives.
  struct Asking {
    std::string_view name;
    std::string text;
    AnswerPart part;
    std::string_view refusal;  // the question's own word for a refused answer, when it has one
    std::string shown;         // "name = value" as the refusal names it
    std::string typed;         // the keystrokes typed for it (never a password's)
    bool answered = false;
  };

  // The keystrokes of `asking`'s entry; throws HostError when the run was given no answer.
  std::string keys_for(Asking& asking);
  const GivenAnswer* last_given(std::string_view name) const;

  const NamedAnswers& given_;
  Asking* asking_ = nullptr;
  size_t listings_taken_ = 0;
  const GivenAnswer* listing_ = nullptr;  // the listing being made
};

// Why the answers given cannot serve `profile`'s program, checked before anything is opened:
// a name it does not know or never asks (with the names it asks), a password given on the
// command line or in a file others may read, RENEW, a password that is not five keystrokes,
// a date or a listing of no form it reads. Empty when they can.
std::string refused_answers(const ProgramProfile& profile, const NamedAnswers& answers);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_ANSWERS_H_
