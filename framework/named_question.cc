#include "framework/named_question.h"

#include <utility>

namespace tv {

NamedQuestion::NamedQuestion(Run& run, std::string_view name, std::string text, AnswerPart part,
                             std::string_view refusal)
    : run_(run),
      asking_{.name = name,
              .text = std::move(text),
              .part = part,
              .refusal = refusal,
              .shown = {},
              .typed = {}},
      outer_(run.answers.asking_) {
  run.answers.asking_ = &asking_;
}

NamedQuestion::~NamedQuestion() {
  run_.answers.asking_ = outer_;
  if (asking_.answered) run_.console.keep_written(false);
}

void supply_entry(Run& run) {
  run.answers.supply_entry(run.console);
}

void refuse_answer_if_unattended(Run& run, std::string_view said) {
  run.answers.refuse_answer_if_unattended(said);
}

}  // namespace tv
