#ifndef TALLYVANE_TRANSPRT_TEXT_H_
#define TALLYVANE_TRANSPRT_TEXT_H_

#include <cctype>
#include <string>
#include <string_view>

namespace tv::transprt {

// `text` with the letters a to z in capitals; every other byte unchanged. Answers are compared
// and file names built in capitals.
inline std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_TEXT_H_
