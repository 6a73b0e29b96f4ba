#ifndef TALLYVANE_TESTS_SUPPORT_GOLDEN_H_
#define TALLYVANE_TESTS_SUPPORT_GOLDEN_H_

#include <string>
#include <string_view>

namespace tv::test {

// Compares a report's printer bytes `actual` with the reviewed golden file
// tests/golden/<program>/<name>.prn; a difference fails the test with its first differing line.
// With TV_UPDATE_GOLDEN=1 in the environment the file is written anew instead: read every
// rewritten file before it is committed.
void expect_golden(std::string_view program, std::string_view name, const std::string& actual);

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_GOLDEN_H_
