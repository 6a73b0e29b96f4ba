#ifndef TALLYVANE_BENCH_MASTER_FIELDS_H_
#define TALLYVANE_BENCH_MASTER_FIELDS_H_

#include <array>
#include <string>
#include <vector>

#include "framework/number.h"
#include "framework/record_file.h"

namespace tv {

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
