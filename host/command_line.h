#ifndef TALLYVANE_HOST_COMMAND_LINE_H_
#define TALLYVANE_HOST_COMMAND_LINE_H_

// The programs' command line: the options split from their values, before the settings take
// them, and the usage that --help shows.

#include <string>
#include <vector>

namespace tv {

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

}  // namespace tv

#endif  // TALLYVANE_HOST_COMMAND_LINE_H_
