#ifndef TALLYVANE_FRAMEWORK_NAMED_QUESTION_H_
#define TALLYVANE_FRAMEWORK_NAMED_QUESTION_H_

// The named answers at the questions of a run: a question names the answer it takes while it is
// asked, and the run's answer sheet types that answer for it (answers.h).

#include <string>
#include <string_view>

#include "framework/answers.h"
#include "framework/run_state.h"

namespace tv {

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

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_NAMED_QUESTION_H_
