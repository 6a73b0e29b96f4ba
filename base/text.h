#ifndef TALLYVANE_BASE_TEXT_H_
#define TALLYVANE_BASE_TEXT_H_

#include <string>
#include <string_view>

namespace tv {

// `text` with the letters a to z in capitals and every other byte as it stands: answers are
// compared, and file names looked up, in capitals.
std::string upper_case(std::string_view text);

}  // namespace tv

#endif  // TALLYVANE_BASE_TEXT_H_
