#ifndef TALLYVANE_BASE_TEXT_H_
#define TALLYVANE_BASE_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace tv {

// `text` with the letters a to z in capitals and every other byte as it stands: answers are
// compared, and file names looked up, in capitals.
std::string upper_case(std::string_view text);

// The pieces of `text` between the occurrences of `separator` (not empty): one more than there are
// separators, each a view into `text`.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

}  // namespace tv

#endif  // TALLYVANE_BASE_TEXT_H_
