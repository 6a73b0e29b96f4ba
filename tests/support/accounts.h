#ifndef TALLYVANE_TESTS_SUPPORT_ACCOUNTS_H_
#define TALLYVANE_TESTS_SUPPORT_ACCOUNTS_H_

#include <string>
#include <utility>

#include "books_builder/books.h"

namespace tv {

// An account of the Master file with its keys and description; its amounts are zero and its
// other fields the defaults: as the books tool writes it, or as the ledger reads it
// (`Account` = ledger::AccountRecord).
template <typename Account = books::Account>
Account keyed_account(std::string company, std::string center, std::string account_no,
                      std::string description) {
  Account a;
  a.company_no = std::move(company);
  a.center = std::move(center);
  a.account_no = std::move(account_no);
  a.description = std::move(description);
  return a;
}

}  // namespace tv

#endif  // TALLYVANE_TESTS_SUPPORT_ACCOUNTS_H_
