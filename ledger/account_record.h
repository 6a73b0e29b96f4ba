#ifndef TALLYVANE_LEDGER_ACCOUNT_RECORD_H_
#define TALLYVANE_LEDGER_ACCOUNT_RECORD_H_

// An account record of the Master file as the reports hold it, and which of its amounts a read
// converts: what the Master file's reads fill and the account's field table points into.

#include <array>
#include <cstdint>
#include <string>

#include "base/number.h"
#include "records/books_format.h"

namespace tv::ledger {

// One account record of the Master file, the fields the reports use (all 61 are read).
struct AccountRecord {
  std::string account_no;
  std::array<Number, 12> plan{};
  std::array<Number, 12> actual{};
  std::array<Number, 12> encumbrance{};
  std::string description;
  std::string center;
  std::string company_no;
  std::string drcr_flag;
  std::string remark;

  bool is_end() const { return description == kEndMark; }
  bool is_blank() const { return description.empty(); }
};

// Which of an account record's plan, encumbrance and actual amounts a read converts: bit m of
// a row for fiscal period m + 1. A report asks for the months it prints (spread3 three of
// twelve); the others are passed by their shape alone and read as zero. A field's shape is all
// that can stop a read ("RE", "EF"): the conversion of a number never fails, so a damaged
// record is refused at the same field whichever amounts are asked for.
struct AmountsRead {
  static constexpr uint16_t kEveryMonth = 0xfff;
  uint16_t plan = kEveryMonth;
  uint16_t encumbrance = kEveryMonth;
  uint16_t actual = kEveryMonth;

  bool operator==(const AmountsRead&) const = default;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_ACCOUNT_RECORD_H_
