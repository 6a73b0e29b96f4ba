#include "documents/printer_codes.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tv::printer_codes {
namespace {

// The ESC commands the printer knows, by the count of parameter bytes that follow them.
struct CommandGroup {
  int8_t parameters;
  std::string_view commands;
};
constexpr CommandGroup kCommandGroups[] = {
    {0, "\x0e\x0f"},  // ESC SO, ESC SI
    {0, "012456789<=>#@EFGHMPgOT"},
    {1, "\x19"},  // ESC EM
    {1, " !%+-/3ACIJNQRSUWaijklmpqrstwx"},
    // Tab stops and the vertical tab channels take one byte here: their list ends at a NUL.
    {1, "DBb"},
    {2, "$\\?efcKLYZ"},
    {3, ":*^("},
};

constexpr std::array<int8_t, 256> make_parameter_counts() {
  std::array<int8_t, 256> counts{};
  counts.fill(-1);
  for (const CommandGroup& group : kCommandGroups) {
    for (const char command : group.commands) {
      counts[static_cast<unsigned char>(command)] = group.parameters;
    }
  }
  return counts;
}
constexpr std::array<int8_t, 256> kParameterCounts = make_parameter_counts();

}  // namespace

int parameter_count(unsigned char command) {
  return kParameterCounts[command];
}

}  // namespace tv::printer_codes
