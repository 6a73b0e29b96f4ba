#ifndef TALLYVANE_BENCH_MASTER_FIELDS_H_
#define TALLYVANE_BENCH_MASTER_FIELDS_H_

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "framework/number.h"
#include "framework/record_file.h"
#include "tools/books.h"

namespace tv {

// A Master-like record of 61 fields for record number `r`: quoted account number, the 48
// amounts amount(0) to amount(47), quoted description, a number, quoted center, company, flag,
// amount(48) to amount(50), four quoted strings; padded to 574 bytes and ended by CR LF.
// Appended piece by piece: g++ 12 at -O3 misjudges "," + std::string as an overlapping copy.
template <typename AmountText>
std::string master_like_record(int r, AmountText amount) {
  std::string text;
  const auto append = [&text](std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) text.append(piece);
  };
  append({"\"", std::to_string(100000 + r), "\""});
  for (int i = 0; i < 48; ++i) append({",", amount(i)});
  append({",\"OFFICE SUPPLIES AND SERVICES\",", std::to_string(r % 7), ",\"",
          std::to_string(1000 + r % 40), "\",", std::to_string(1 + r % 3), ",\"Y\""});
  for (int i = 48; i < 51; ++i) append({",", amount(i)});
  for (int i = 0; i < 4; ++i) append({",\"TXT", std::to_string(i), "\""});
  constexpr size_t kFieldsLength = books::kMasterRecordLength - 2;
  if (text.size() > kFieldsLength) std::abort();
  text.resize(kFieldsLength, ' ');
  text += "\r\n";
  return text;
}

// Destinations for the 61 fields of a Master account record, in file order, so that a
// benchmark reads a record the way the reports do: every field in one read.
struct MasterFields {
  std::string account, description, center, flag;
  std::array<Number, 48> amounts{};
  Number kind, company;
  std::array<Number, 3> more{};
  std::array<std::string, 4> texts{};
  std::vector<Field> fields;

  MasterFields() {
    fields.push_back(Field::str(account));
    for (Number& a : amounts) fields.push_back(Field::num(a));
    fields.push_back(Field::str(description));
    fields.push_back(Field::num(kind));
    fields.push_back(Field::str(center));
    fields.push_back(Field::num(company));
    fields.push_back(Field::str(flag));
    for (Number& m : more) fields.push_back(Field::num(m));
    for (std::string& t : texts) fields.push_back(Field::str(t));
  }
  MasterFields(const MasterFields&) = delete;
  MasterFields& operator=(const MasterFields&) = delete;
};

}  // namespace tv

#endif  // TALLYVANE_BENCH_MASTER_FIELDS_H_
