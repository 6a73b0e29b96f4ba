#ifndef TALLYVANE_FRAMEWORK_MASKED_ROW_H_
#define TALLYVANE_FRAMEWORK_MASKED_ROW_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/edit_mask.h"
#include "framework/output.h"
#include "framework/tally.h"

namespace tv {

// A report row printed under its edit mask: a fixed count of string items, then a fixed count
// of amounts. The mask and that shape are known when the report starts, so the row is compiled
// then into the line it makes with every field blank (its literals, the fields' padding and the
// line end) and, per field, where it lies: a row is laid by copying that line straight into the
// printer's buffer and writing each string and each amount's digits into its place.
//
// Every row comes out byte for byte as EditMask lays it: whatever the compiled form does not
// handle goes through the mask's general layout. That is a mask whose fields for this shape are
// not all of a fixed width and whole-cents amounts (a whole-string field, a field of fractions
// alone or of more than two decimals, an item without a field), a device that lends no room
// (the screen), an amount not held in cents, and an amount that overflows its field.
class MaskedRow {
 public:
  MaskedRow(std::string_view mask, size_t strings, size_t amounts);

  // The row's items under the mask, then a line end: `strings` then `amounts`, as many as the
  // row was compiled for (other counts take the general layout).
  void print(Output& out, std::initializer_list<std::string_view> strings,
             std::span<const Tally* const> amounts) const;

  // The same row laid at `line` with its line end when the compiled form takes it (a caller
  // laying a whole block in the printer's room): true then; false, with nothing laid, when the
  // row needs the general layout. room() bounds what it lays.
  bool lay(LineCursor& line, std::initializer_list<std::string_view> strings,
           std::span<const Tally* const> amounts) const;
  size_t room() const { return blank_.size(); }

  const EditMask& mask() const { return mask_; }
  // Whether the mask's fields for the row's shape are all ones the compiled form lays.
  bool compiled() const { return compiled_; }

 private:
  // A string field: "/.../" (cut or padded to its width) or "!" (its first character).
  struct StringField {
    uint32_t offset = 0;
    uint32_t width = 0;
  };
  // A numeric field of whole units, dimes or cents: its whole units end at `int_end`, where its
  // point stands when it has decimals.
  struct AmountField {
    uint32_t int_end = 0;
    int decimals = 0;
    // How many bytes before int_end are blank whatever the amount: the field's integer places
    // and the literal spaces just before it.
    uint32_t blank_reach = 0;
    // Rounded to the field's decimals, a count of units below these fits the field, without
    // and with a minus sign.
    uint64_t positive_room = 0;
    uint64_t negative_room = 0;
  };

  void compile(size_t strings, size_t amounts);
  // Lays the row at `at` (room for blank_ there) and returns its end, or nullptr when an
  // amount needs the general layout.
  char* lay_at(const std::string_view* strings, const Tally* const* amounts, char* at) const;
  void print_general(Output& out, std::initializer_list<std::string_view> strings,
                     std::span<const Tally* const> amounts) const;

  EditMask mask_;
  bool compiled_ = false;
  std::string blank_;  // the row with every field blank, and its line end
  std::vector<StringField> string_fields_;
  std::vector<AmountField> amount_fields_;
};

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_MASKED_ROW_H_
