#ifndef TALLYVANE_BOOKS_BUILDER_BOOKS_RECORDS_H_
#define TALLYVANE_BOOKS_BUILDER_BOOKS_RECORDS_H_

// The steps the book builders share (books.cc, demo_books.cc, generated_books.cc): a record's
// bytes checked against the books' field table, the values of an account or transaction
// record, and the deterministic mixer the demo and generated books draw their figures from.
// Not part of books_builder/books.h: the builders there are the interface.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/books_format.h"
#include "records/record_format.h"

namespace tv::books::detail {

// The bytes of one record whose fields the format's table `kinds` lists: the values must
// follow the table field for field (text where it says text), so that the books written here
// are the books the programs read.
template <size_t N>
std::string record_of(const ledger::FieldKinds<N>& kinds, const std::vector<Value>& values,
                      int record_length) {
  bool same = values.size() == N;
  for (size_t i = 0; same && i < N; ++i) {
    same = values[i].is_string() == (kinds[i] == Field::Kind::kString);
  }
  if (!same) throw std::logic_error("record values do not follow the books' field table");
  return format_record(values, record_length);
}

// A small deterministic mixer: the same (seed, index, salt) always gives the same value, so
// each generated record stands on its own.
inline uint64_t mix(uint64_t seed, uint64_t index, uint64_t salt) {
  uint64_t z = seed * 0x9E3779B97F4A7C15ULL + index * 0xBF58476D1CE4E5B9ULL + salt;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// "JAN" for 1 ... "DEC" for 12.
std::string month_abbreviation(int calendar_month);

// `value` in decimal, with leading zeros to `width` digits.
std::string pad_number(int64_t value, int width);

}  // namespace tv::books::detail

#endif  // TALLYVANE_BOOKS_BUILDER_BOOKS_RECORDS_H_
