#include "tests/support/scratch_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv::test {

std::filesystem::path make_scratch_dir(std::string_view prefix) {
  std::string pattern("/tmp/");
  pattern.append(prefix).append("-XXXXXX");
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error(std::string("cannot make a scratch folder: ") + std::strerror(errno));
  }
  return std::filesystem::path(name.data());
}

}  // namespace tv::test
