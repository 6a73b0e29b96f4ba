#include "ledger/chart_pass.h"

#include "framework/error_trap.h"
#include "ledger/books_format.h"

namespace tv::ledger {
namespace {

constexpr std::string_view kLeftOutCenter = "0000000";
constexpr std::string_view kCreditFlag = "C";

}  // namespace

bool left_out(const AccountRecord& account, AccountScope scope) {
  return account.is_blank() || account.center == kLeftOutCenter ||
         (scope == AccountScope::kDebitOnly && account.drcr_flag == kCreditFlag);
}

Break ChartBreaks::compare(const AccountRecord& account) const {
  if (first_) return Break::kFirst;
  if (account.company_no != company_) return Break::kCompany;
  if (account.center != center_) return Break::kCenter;
  return Break::kNone;
}

void ChartBreaks::went_in(const AccountRecord& account) {
  first_ = false;
  company_ = account.company_no;
  center_ = account.center;
}

void ChartBreaks::reset() {
  first_ = true;
  company_.clear();
  center_.clear();
}

int end_spreadsheet_job(Run& run, bool master_open, int status) {
  if (master_open && run.files.is_open(kMasterFileNumber)) run.files.close(kMasterFileNumber);
  if (run.files.is_open(kControlFileNumber)) run.files.close(kControlFileNumber);
  run.control_open = false;
  return end_of_job(run, status);
}

}  // namespace tv::ledger
