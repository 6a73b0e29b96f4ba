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

  // A question that ends the job on an answer it does not take, instead of asking again (the
  // password gate's system ID): in an unattended run its answer is refused, HostError with `said`.
  void refuse_answer_if_unattended(Run& run, std::string_view said);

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

// A question that takes the named answer `name`, for as long as it is asked (its re-askings
// included): in an unattended run, its next entry is that answer, typed. `text` is the question
// as the operator reads it, for the message when no answer was given. `refusal` is what a refused
// answer is told when the question itself says nothing before it asks again (the password gate).
class NamedQuestion {
 public:
  NamedQuestion(Run& run, std::string_view name, std::string text,
                AnswerPart part = AnswerPart::kWhole, std::string_view refusal = {});
  ~NamedQuestion();
  NamedQuestion(const NamedQuestion&) = delete;
  NamedQuestion& operator=(const NamedQuestion&) = delete;

 private:
  Run& run_;
  AnswerSheet::Asking asking_;
  AnswerSheet::Asking* const outer_;
};

// Called before the keyboard is read. In an unattended run with nothing typed ahead: a pause
// (no question asked) gets Enter; a question gets its answer's keystrokes; a question asked again
// after its answer, or one the run has no answer for, ends the run: HostError "answer 'NAME =
// VALUE' refused: " with what the question said to it, or "no answer for 'NAME' (QUESTION)".
// Nothing happens in a run an operator attends.
void supply_entry(Run& run);

// A question that ends the job on an answer it does not take, instead of asking again (the
// password gate's system ID): in an unattended run its answer is refused, HostError with `said`.
void refuse_answer_if_unattended(Run& run, std::string_view said);

// Why the answers given cannot serve `profile`'s program, checked before anything is opened:
// a name it does not know or never asks (with the names it asks), a password given on the
// command line or in a file others may read, RENEW, a password that is not five keystrokes,
// a date or a listing of no form it reads. Empty when they can.
std::string refused_answers(const ProgramProfile& profile, const NamedAnswers& answers);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_ANSWERS_H_
