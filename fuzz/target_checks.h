#ifndef TALLYVANE_FUZZ_TARGET_CHECKS_H_
#define TALLYVANE_FUZZ_TARGET_CHECKS_H_

// What the fuzz target bodies share: the check that throws BrokenInvariant, and the split of an
// input into lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets.h"

namespace tv::fuzz {

inline void require(bool ok, const std::string& what) {
  if (!ok) throw BrokenInvariant(what);
}

// The first `limit` lines of `text` (the last one without its line feed, if it has none).
inline std::vector<std::string_view> split_lines(std::string_view text, size_t limit) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < limit) {
    const size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

}  // namespace tv::fuzz

#endif  // TALLYVANE_FUZZ_TARGET_CHECKS_H_
