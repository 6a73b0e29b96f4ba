#ifndef TALLYVANE_FRAMEWORK_EDIT_MASK_H_
#define TALLYVANE_FRAMEWORK_EDIT_MASK_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"

namespace tv {

namespace mask {
struct State;
}  // namespace mask

// One item placed under an edit mask: a string, a number, or an amount held as a count of
// cents (exactly cents / 100; the running totals of a report are kept that way).
class MaskItem {
 public:
  MaskItem(std::string_view s) : kind_(Kind::kString), s_(s) {}    // NOLINT: implicit by design
  MaskItem(const char* s) : kind_(Kind::kString), s_(s) {}         // NOLINT
  MaskItem(const std::string& s) : kind_(Kind::kString), s_(s) {}  // NOLINT
  MaskItem(const Number& n) : kind_(Kind::kNumber), n_(n) {}       // NOLINT
  // An amount of `cents` / 100; |cents| below 10^14, so that it is exact in a Number.
  static MaskItem cents(int64_t cents) { return MaskItem(cents); }
  bool is_string() const { return kind_ == Kind::kString; }
  bool is_cents() const { return kind_ == Kind::kCents; }
  std::string_view string_value() const { return is_string() ? s_ : std::string_view(); }
  // The number of a number item or of a cents item.
  Number number_value() const {
    switch (kind_) {
      case Kind::kNumber:
        return n_;
      case Kind::kCents:
        return Number::scaled(cents_, -2);
      case Kind::kString:
        break;
    }
    return Number();
  }
  int64_t cents_value() const { return is_cents() ? cents_ : 0; }

 private:
  explicit MaskItem(int64_t cents) : kind_(Kind::kCents), cents_(cents) {}
  enum class Kind : unsigned char { kString, kNumber, kCents };
  Kind kind_;
  // A report line passes a dozen items or more: one of the three, held small.
  union {
    std::string_view s_;
    Number n_;
    int64_t cents_;
  };
};

// An edit mask compiled once and reused for every line it lays out. String fields: "/.../"
// (fixed width, both slashes counted), "!" (first character; a blank for an empty string),
// "&" (whole string); numeric fields: a run of "#" with an optional "." and "#" run for
// decimals; "\" makes the next character literal. An unclosed "/" is text. The books' masks
// use no thousands commas, floating "$$" or "**", sign positions or "^^^^": those characters
// are plain text here. An empty mask raises "UN".
class EditMask {
 public:
  explicit EditMask(std::string_view mask);
  // Out of line: the compiled form (mask_compiler.h) is not part of this header.
  EditMask(const EditMask& other);
  EditMask& operator=(const EditMask& other);
  EditMask(EditMask&& other) noexcept;
  EditMask& operator=(EditMask&& other) noexcept;
  ~EditMask();

  // Appends to `out` the text of `items` laid out under the mask: literal text, fields,
  // overflow as "%" and the plain number text, the restart at the mask's start, and after the
  // last item the literal text up to the next field or the end of the mask. Raises "NN" for a
  // number item when the mask holds no numeric field, "NS" likewise for strings. Adds no line
  // end.
  void format(const MaskItem* items, size_t count, std::string& out) const;
  void format(std::initializer_list<MaskItem> items, std::string& out) const {
    format(items.begin(), items.size(), out);
  }
  // The same layout written straight into a caller's buffer, so that a line's bytes are written
  // once: room_for() bounds the bytes format_into() writes for `items` (it may write up to
  // the bound even where the line comes out shorter), format_into() lays them out from `at`
  // and returns the line's end. The errors are format()'s; nothing of the line counts then.
  size_t room_for(const MaskItem* items, size_t count) const;
  char* format_into(const MaskItem* items, size_t count, char* at) const;

  const std::string& text() const { return mask_; }

 private:
  // Lays out the items up to the first that the mask has no field for; `*placed` says how many
  // were laid out.
  char* place_items(const MaskItem* items, size_t count, char* at, size_t* placed) const;
  [[noreturn]] static void raise_no_field(const MaskItem& item);
  std::string mask_;
  // One entry per position where scanning can resume (the start and the end of every field
  // reached from it); each holds the piece for a number item, for a string item, and the
  // literal text that closes the line there.
  std::vector<mask::State> states_;
  // The largest room of a piece and the longest closing text: room_for()'s bound.
  size_t widest_piece_ = 0;
  size_t longest_closing_ = 0;
};

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_EDIT_MASK_H_
