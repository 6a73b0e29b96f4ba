// One fuzzer's entry: TV_FUZZ_TARGET names the body in fuzz/targets.h that it runs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  tv::fuzz::TV_FUZZ_TARGET(input);
  return 0;
}
