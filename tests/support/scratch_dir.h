#ifndef TALLYVANE_TESTS_SUPPORT_SCRATCH_DIR_H_
#define TALLYVANE_TESTS_SUPPORT_SCRATCH_DIR_H_

#include <filesystem>
#include <string_view>

namespace tv::test {

// Makes a fresh folder of its own under /tmp for one test's books and printer files, named
// /tmp/PREFIX-XXXXXX; the caller removes it. Throws std::runtime_error when none can be made.
std::filesystem::path make_scratch_dir(std::string_view prefix);

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_SCRATCH_DIR_H_
