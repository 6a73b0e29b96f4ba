#include "ledger/chart_pass.h"

#include "framework/error_trap.h"
#include "ledger/books_format.h"

namespace tv::ledger {
namespace {

constexpr std::string_view kLeftOutCenter = "0000000";
constexpr std::string_view kCreditFlag = "C";

}  // namespace

void ChartPass::prepare(Run& run) {
  const Number record_count = read_master_header(run);
  companies_.load(run);
  sequence_.build(run, screen_, record_count);
  sequence_.sort(run, screen_);
}

ChartPass::Read ChartPass::next(Run& run, bool show_progress, AccountRecord& account,
                                std::string& company_name) {
  if (!sequence_.next(run, screen_, show_progress, account)) return Read::kRanOut;
  company_name = std::string(companies_.name_of(account.company_no));
  return account.is_end() ? Read::kEnd : Read::kAccount;
}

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
