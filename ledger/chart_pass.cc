/*
 * Runs a spreadsheet's pass over the chart in key order. prepare() builds and sorts the key table
 * through AccountSequence, and read_first() holds the first record. Each next() then skips
 * left-out accounts and works out the break against the last account that went in. held_ and
 * has_current_ carry state between calls, so read_first() must come before the first next().
 */
#include "ledger/chart_pass.h"

#include "framework/error_trap.h"
#include "records/books_format.h"

namespace tv::ledger {
namespace {

constexpr std::string_view kLeftOutCenter = "0000000";

}  // namespace

bool left_out(const AccountRecord& account, AccountScope scope) {
  return account.is_blank() || account.center == kLeftOutCenter ||
         (scope == AccountScope::kDebitOnly && account.drcr_flag == kCreditLetter);
}

void ChartPass::prepare(Run& run) {
  const Number record_count = read_master_header(run);
  companies_.load(run);
  sequence_.build(run, screen_, record_count);
  sequence_.sort(run, screen_);
}

bool ChartPass::read(Run& run, bool show_progress) {
  // A false here means the key table ran out with no end record, which is kept apart from reaching
  // the end record.
  if (!sequence_.next(run, screen_, show_progress, account_)) {
    end_ = ChartEnd::kRanOut;
    return false;
  }
  if (account_.is_end()) {
    end_ = ChartEnd::kEndRecord;
    return false;
  }
  return true;
}

void ChartPass::read_first(Run& run, bool show_progress) {
  held_ = read(run, show_progress) ? Held::kAccount : Held::kEnded;
}

void ChartPass::went_in() {
  has_current_ = false;
  any_went_in_ = true;
  last_company_ = account_.company_no;
  last_center_ = account_.center;
  last_company_name_ = company_name_;
}

bool ChartPass::next(Run& run, bool show_progress) {
  // The account handed over last time only becomes the last one now, so while the caller handles
  // it, last_company() still names the account before it.
  if (has_current_) went_in();
  for (;;) {
    if (held_ == Held::kEnded) return false;
    const bool held = held_ == Held::kAccount;
    // The record held by read_first() is used once; after that every pass through the loop reads a
    // new record.
    held_ = Held::kNothing;
    if (!held && !read(run, show_progress)) {
      // Once the pass has ended, later calls return false without reading again.
      held_ = Held::kEnded;  // the pass reads nothing more
      return false;
    }
    if (!left_out(account_, scope_)) break;
  }
  company_name_ = companies_.name_of(account_.company_no);
  break_ = break_for(account_, any_went_in_, last_company_, last_center_);
  has_current_ = true;
  return true;
}

int end_spreadsheet_job(Run& run, int status) {
  if (run.files.is_open(kMasterFileNumber)) run.files.close(kMasterFileNumber);
  if (run.files.is_open(kControlFileNumber)) run.files.close(kControlFileNumber);
  run.control_open = false;
  return end_of_job(run, status);
}

}  // namespace tv::ledger
