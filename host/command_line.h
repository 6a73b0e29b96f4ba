#ifndef TALLYVANE_HOST_COMMAND_LINE_H_
#define TALLYVANE_HOST_COMMAND_LINE_H_

// The programs' command line: the options split from their values, before the settings take
// them, and the usage that --help shows.

#include <string>
#include <vector>

#include "base/error.h"

namespace tv {

// A command line the program cannot take: an unknown option, an option without its value or
// with a value it never takes, an operand. Only such a failure points the operator to --help;
// a settings file, an answers file or a target that is refused says its own fix.
class UsageError : public HostError {
 public:
  using HostError::HostError;
};

// One option as given: "--printer" and "PRINTER.PRN"; a flag ("--quiet", "-q",
// "--pdf-greenbar") has "yes" unless it said "=no"; --help and --version have no value.
struct Option {
  std::string name;
  std::string value;
};

// Splits the options; "--name value" and "--name=value" are the same. "--" ends the options,
// and as the programs take no operands, anything after it is refused like any other operand.
// Throws UsageError on an unknown option, an operand or an option without its value.
std::vector<Option> split_options(const std::vector<std::string>& args);

// What --help shows for `program`: its options, the settings file's keys and the exit statuses.
std::string usage_text(const std::string& program);

}  // namespace tv

#endif  // TALLYVANE_HOST_COMMAND_LINE_H_
