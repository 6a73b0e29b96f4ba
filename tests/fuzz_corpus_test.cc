// Replays every input kept under fuzz/corpus/<target>/ through the body its fuzzer runs: the
// inputs that once crashed, hung or broke a rule, and a small set that covers what the fuzzers
// reached. Runs with the project's own compiler, so the sanitizer build replays them too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets.h"

namespace tv::fuzz {
namespace {

struct Target {
  const char* name;  // the folder under fuzz/corpus and the fuzzer's name without _fuzz
  void (*body)(std::string_view);
};

const Target kTargets[] = {
    {"read_records", read_records}, {"convert_numbers", convert_numbers},
    {"format_masks", format_masks}, {"split_answers", split_answers},
    {"run_spread12", run_spread12}, {"run_spread3", run_spread3},
    {"run_transprt", run_transprt}, {"run_answered", run_answered},
    {"export_cells", export_cells},
};

std::string read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PrintTo(const Target& t, std::ostream* os) {
  *os << t.name;
}

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryKeptInputRunsWithinTheRules) {
  const std::filesystem::path folder =
      std::filesystem::path(TV_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing";
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << folder << " holds no inputs";
  for (const auto& path : inputs) {
    const std::string input = read_whole(path);
    try {
      GetParam().body(input);
    } catch (const BrokenInvariant& e) {
      ADD_FAILURE() << path.filename() << ": " << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, CorpusReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tv::fuzz
