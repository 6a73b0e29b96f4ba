#ifndef TALLYVANE_BENCH_MASTER_FIELDS_H_
#define TALLYVANE_BENCH_MASTER_FIELDS_H_

#include <array>
#include <string>

#include "books_builder/books.h"
#include "ledger/account_fields.h"
#include "ledger/master_file.h"
#include "records/books_format.h"
#include "records/record_file.h"

namespace tv {

// An account record and the destinations of its 61 fields exactly as the reports read them, so
// that a benchmark measures the reports' own parse: every field in one read, by the books'
// field table.
struct MasterFields {
  ledger::AccountRecord account;
  std::array<Field, ledger::kAccountFieldCount> fields = ledger::account_fields(account, true);

  MasterFields() = default;
  MasterFields(const MasterFields&) = delete;
  MasterFields& operator=(const MasterFields&) = delete;
};

// The bytes of generated account record `index`, as the books tool writes it.
inline std::string generated_master_record(int64_t index) {
  return books::account_record(books::generated_account(index));
}

}  // namespace tv

#endif  // TALLYVANE_BENCH_MASTER_FIELDS_H_
