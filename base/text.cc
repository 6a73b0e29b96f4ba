/*
 * Text helpers for messages and answers that touch only ASCII letters: capitals, escaped excerpts
 * built by append_printable, case-blind word choice, and splitting into views of the input.
 */
#include "base/text.h"

namespace tv {
namespace {

char small_letter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string printable_excerpt(std::string_view text, size_t most) {
  std::string out;
  for (const char c : text.substr(0, most)) append_printable(out, c);
  if (text.size() > most) out += "...";
  return out;
}

std::optional<size_t> choice_of(std::string_view text,
                                std::initializer_list<std::string_view> words) {
  size_t index = 0;
  for (const std::string_view word : words) {
    if (text.size() == word.size()) {
      bool same = true;
      // Only `text` is lowered, so a word holding a capital never matches.
      for (size_t i = 0; i < word.size() && same; ++i) same = small_letter(text[i]) == word[i];
      // The first match wins, so a repeated word answers with its earlier index.
      if (same) return index;
    }
    ++index;
  }
  return std::nullopt;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(separator);
    // With no separator left, substr(0, npos) takes the rest: "a,,b" split on "," gives "a", "",
    // "b".
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

}  // namespace tv
