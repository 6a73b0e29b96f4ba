#ifndef TALLYVANE_TESTS_SUPPORT_WORKBOOK_PARTS_H_
#define TALLYVANE_TESTS_SUPPORT_WORKBOOK_PARTS_H_

// Whether an exported workbook file is whole, read from the zip archive it is: for the tests
// and the fuzz targets, without a zip library.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tv::test {

// A workbook's parts by name, each with its CRC-32 (0 for the document's properties, which
// carry the time the workbook was made) and its length.
using WorkbookParts = std::map<std::string, std::pair<uint32_t, uint32_t>>;

// The parts of the workbook `zip` (a zip archive) as its central directory lists them; nothing
// when the archive is not whole: the end of its central directory not at its end, or a part not
// where the directory says it starts.
std::optional<WorkbookParts> workbook_parts(std::string_view zip);

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_WORKBOOK_PARTS_H_
