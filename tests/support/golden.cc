/*
 * Checks a report's printer bytes against a stored golden file, or rewrites that file when the
 * environment asks for it. The comparison is byte for byte, and the first differing line is worked
 * out only when the bytes differ, for the failure message.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

// The folder is fixed at build time by TV_SOURCE_DIR; program "spread3" and name "plan" give
// TV_SOURCE_DIR/tests/golden/spread3/plan.prn.
std::string golden_path(std::string_view program, std::string_view name) {
  return std::string(TV_SOURCE_DIR) + "/tests/golden/" + std::string(program) + "/" +
         std::string(name) + ".prn";
}

// The first line where the two outputs differ, for the failure message.
std::string first_difference(const std::string& expected, const std::string& actual) {
  std::istringstream e(expected);
  std::istringstream a(actual);
  std::string el;
  std::string al;
  for (int line = 1;; ++line) {
    const bool has_e = static_cast<bool>(std::getline(e, el));
    const bool has_a = static_cast<bool>(std::getline(a, al));
    // Reached when the bytes differ but every line read matches, e.g. "a\n" against "a", since
    // getline drops the final line feed.
    if (!has_e && !has_a) return "no difference by lines";
    if (!has_e || !has_a || el != al) {
      return "line " + std::to_string(line) + ": expected \"" + (has_e ? el : "<end>") +
             "\", got \"" + (has_a ? al : "<end>") + "\"";
    }
  }
}

}  // namespace

void expect_golden(std::string_view program, std::string_view name, const std::string& actual) {
  const std::string path = golden_path(program, name);
  const char* update = std::getenv("TV_UPDATE_GOLDEN");
  // Only the exact value "1" rewrites, and it returns before any comparison, so the test passes
  // whatever the bytes were.
  if (update != nullptr && std::string_view(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path << " (TV_UPDATE_GOLDEN=1 writes it)";
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_TRUE(expected.str() == actual) << path << ": " << first_difference(expected.str(), actual);
}

}  // namespace tv::test
