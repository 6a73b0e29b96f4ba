#include "framework/named_question.h"

#include <algorithm>
#include <utility>

#include "base/error.h"

namespace tv {
namespace {

constexpr std::string_view kNoAnswerFor = "no answer for '";
constexpr std::string_view kEnterKey = "\r";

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

}  // namespace

NamedQuestion::NamedQuestion(Console& console, std::optional<HandedAnswer> answer, std::string text,
                             std::string_view refusal)
    : console_(console), answer_(std::move(answer)), text_(std::move(text)), refusal_(refusal) {}

NamedQuestion::~NamedQuestion() {
  if (answered_) console_.keep_written(false);
}

void NamedQuestion::type_answer() {
  if (!answer_ || console_.has_typed_ahead()) return;
  if (answered_) {
    const std::string said = first_said_line(console_.take_written(), typed_);
    throw HostError(refused_answer(answer_->shown, refusal_.empty() ? said : refusal_));
  }
  if (!answer_->keys) {
    if (!answer_->forms.empty()) throw HostError(refused_answer(answer_->shown, answer_->forms));
    throw HostError(std::string(kNoAnswerFor) + std::string(answer_->name) + "' (" +
                    question_text(text_) + ")");
  }
  std::string keys = *answer_->keys;
  answered_ = true;
  const bool password = answer_->name == answer::kPassword;
  if (!password) typed_ = keys;
  console_.keep_written(true);
  // A password is five keystrokes without Enter; every other answer ends with Enter.
  if (!password) keys += kEnterKey;
  console_.type_ahead(keys);
  std::fill(keys.begin(), keys.end(), '\0');
}

void NamedQuestion::refuse_typed_answer(std::string_view said) const {
  if (!answered_) return;
  throw HostError(refused_answer(answer_->shown, first_said_line(said, typed_)));
}

void supply_entry(Console& console, bool unattended, NamedQuestion* question) {
  if (!unattended || console.has_typed_ahead()) return;
  if (question == nullptr) {
    // A pause: "Press return", the printer-ready wait, a screen page of the report.
    console.type_ahead(kEnterKey);
    return;
  }
  question->type_answer();
}

}  // namespace tv
