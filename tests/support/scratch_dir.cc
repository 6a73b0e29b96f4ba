/*
 * Helpers for tests that use real files: a unique scratch folder from mkdtemp, a whole-file read,
 * and a shell command run through popen with its output captured.
 */
#include "tests/support/scratch_dir.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv::test {

std::filesystem::path make_scratch_dir(std::string_view prefix) {
  std::string pattern("/tmp/");
  pattern.append(prefix).append("-XXXXXX");
  // mkdtemp replaces the X's in place, so it is given a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error(std::string("cannot make a scratch folder: ") + std::strerror(errno));
  }
  return std::filesystem::path(name.data());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that failed to open yields no characters, so a missing file reads as empty.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ShellRun run_shell(const std::string& command) {
  ShellRun ran;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  // When popen fails, the status stays -1 and the output stays empty.
  if (pipe == nullptr) return ran;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.out.append(buffer, n);
  const int status = ::pclose(pipe);
  // A command ended by a signal reports -1.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

}  // namespace tv::test
