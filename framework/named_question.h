#ifndef TALLYVANE_FRAMEWORK_NAMED_QUESTION_H_
#define TALLYVANE_FRAMEWORK_NAMED_QUESTION_H_

// The named answers at the questions of a run: a question is handed its answer by its caller
// (the run's answer sheet, answers.h) and hands it on to the reads of the keyboard that ask it.

#include <optional>
#include <string>
#include <string_view>

#include "framework/answers.h"
#include "host/console.h"

namespace tv {

// A question that takes the named answer `answer` (none in a run an operator attends) for as
// long as it is asked, its re-askings included: the reads that ask it are handed the question
// and, in an unattended run, its first entry is that answer, typed. `text` is the question as
// the operator reads it, for the message when no answer was given. `refusal` is what a refused
// answer is told when the question itself says nothing before it asks again (the password
// gate). `console` must outlive the question.
class NamedQuestion {
 public:
  NamedQuestion(Console& console, std::optional<HandedAnswer> answer, std::string text,
                std::string_view refusal = {});
  ~NamedQuestion();
  NamedQuestion(const NamedQuestion&) = delete;
  NamedQuestion& operator=(const NamedQuestion&) = delete;

  // Called before the keyboard is read for this question, with nothing typed ahead: the
  // answer's keystrokes are typed (a password's five without Enter, any other answer with
  // Enter); asked again after its answer, or with no answer, the run ends: HostError "answer
  // 'NAME = VALUE' refused: " with what the question said to it, or "no answer for 'NAME'
  // (QUESTION)". Nothing happens in a run an operator attends.
  void type_answer();

  // A question that ends the job on an answer it does not take, instead of asking again (the
  // password gate's system ID): an answer typed for it is refused, HostError with `said`.
  void refuse_typed_answer(std::string_view said) const;

 private:
  Console& console_;
  const std::optional<HandedAnswer> answer_;
  const std::string text_;
  const std::string_view refusal_;
  std::string typed_;  // the keystrokes typed for it (never a password's)
  bool answered_ = false;
};

// Called before the keyboard is read, `question` the question being asked (null: a pause, such
// as "Press return" or the printer-ready wait). In an unattended run with nothing typed ahead a
// pause gets Enter and a question its answer (NamedQuestion::type_answer).
void supply_entry(Console& console, bool unattended, NamedQuestion* question);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_NAMED_QUESTION_H_
