#include "checker/check_sums.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "checker/check_records.h"
#include "ledger/account_fields.h"
#include "ledger/chart_pass.h"
#include "ledger/report_stops.h"
#include "ledger/twelve_month_sums.h"
#include "ledger/window_sums.h"
#include "records/books_format.h"

namespace tv::books {
namespace {

namespace stops = ledger::stops;

using ledger::AccountRecord;
using ledger::BalanceMode;
using ledger::Break;
using ledger::TotalsLevel;

// Below 10^kSafePower a sum of the spreadsheets' stays short of the largest number, 1E63, with
// room to spare for the rounding of its additions.
constexpr int kSafePower = Number::kLargestPower - 1;
// The most that one account adds into a spreadsheet's sum, in amounts: spread12's year-to-date
// variances (twelve months of plan, encumbrance and actual) and the grand totals' row totals.
constexpr int kMostAmountsASumTakes = 36;
constexpr int kWindows = 10;  // spread3's windows begin at fiscal months 1 to 10
constexpr size_t kLastMonth = 11;

int digits_of(int64_t n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

// Where a run of a report stops on a sum.
struct Stop {
  int64_t record = 0;  // the account handed over when it stops (the last one at the end)
  int step = 0;
  bool at_end = false;  // in the totals made after the last account
  auto operator<=>(const Stop&) const = default;
};

// Runs `add`; a sum past the largest number becomes the stop `at`.
template <typename Add>
void add_or_stop(std::optional<Stop>& stop, const Stop& at, Add add) {
  if (stop) return;
  try {
    add();
  } catch (const RunError& e) {
    if (e.code() != kOverflow) throw;
    stop = at;
  }
}

// One run of spread12 over the accounts: its center, company and grand totals.
class TwelveMonthRun {
 public:
  explicit TwelveMonthRun(BalanceMode mode) : all_balances_(mode == BalanceMode::kAllBalances) {}

  void add(const AccountRecord& account, int64_t record, Break found) {
    if (found == Break::kCompany) sums_.company = ledger::TwelveMonthLevel{};
    if (found == Break::kCompany || found == Break::kCenter) {
      sums_.center = ledger::TwelveMonthLevel{};
    }
    add_or_stop(stop_, {record, stops::twelve_month::kStepAccount},
                [&] { ledger::accumulate_account(sums_, account, all_balances_); });
  }
  void end(int64_t last_record) {
    add_or_stop(stop_, {last_record, stops::twelve_month::kStepGrandTotals, true},
                [&] { ledger::sum_grand_totals(sums_.grand); });
  }
  const std::optional<Stop>& stop() const { return stop_; }
  bool all_balances() const { return all_balances_; }

 private:
  const bool all_balances_;
  ledger::TwelveMonthSums sums_;
  std::optional<Stop> stop_;
};

// One run of spread3 over the accounts, in one window.
class WindowRun {
 public:
  WindowRun(int window_start, BalanceMode mode)
      : window_start_(window_start), all_balances_(mode == BalanceMode::kAllBalances) {}

  void add(const AccountRecord& account, int64_t record, Break found) {
    if (found == Break::kCompany || found == Break::kCenter) {
      close(TotalsLevel::kCenter, {record, stops::window::kStepTotals});
    }
    if (found == Break::kCompany)
      close(TotalsLevel::kCompany, {record, stops::window::kStepTotals});
    add_or_stop(stop_, {record, stops::window::kStepAccount}, [&] {
      const ledger::WindowAmounts amounts =
          ledger::window_amounts(account, window_start_, all_balances_);
      ledger::add_months(totals_[static_cast<size_t>(TotalsLevel::kCenter)], amounts);
    });
  }
  void end(int64_t last_record) {
    const Stop at{last_record, stops::window::kStepTotals, true};
    close(TotalsLevel::kCenter, at);
    close(TotalsLevel::kCompany, at);
    close(TotalsLevel::kGrand, at);
  }
  const std::optional<Stop>& stop() const { return stop_; }
  int window_start() const { return window_start_; }
  bool all_balances() const { return all_balances_; }

 private:
  // A level's totals as they are printed: their three-month sums, then passed on to the next
  // level up and cleared.
  void close(TotalsLevel level, const Stop& at) {
    add_or_stop(stop_, at, [&] {
      ledger::make_sums(totals_[static_cast<size_t>(level)]);
      ledger::pass_on(totals_, level);
    });
  }

  const int window_start_;
  const bool all_balances_;
  ledger::WindowTotals totals_{};
  std::optional<Stop> stop_;
};

std::string_view balances_words(bool all_balances) {
  return all_balances ? "all balances" : "plan only";
}

// "window 1", "windows 1 and 2", "windows 1, 2 and 3".
std::string windows_words(const std::vector<int>& windows) {
  std::string out = windows.size() == 1 ? "window " : "windows ";
  for (size_t i = 0; i < windows.size(); ++i) {
    if (i > 0) out += i + 1 == windows.size() ? " and " : ", ";
    out += std::to_string(windows[i]);
  }
  return out;
}

// spread3's windows that stop alike, all balances first.
using WindowsByBalances = std::map<bool, std::vector<int>, std::greater<>>;

// "windows 1 and 2, all balances and plan only", or each choice of balances with its windows.
std::string window_runs_words(const WindowsByBalances& by_balances) {
  if (by_balances.size() == 2 && by_balances.begin()->second == by_balances.rbegin()->second) {
    return windows_words(by_balances.begin()->second) + ", all balances and plan only";
  }
  std::string words;
  for (const auto& [all_balances, starts] : by_balances) {
    if (!words.empty()) words += "; ";
    words += windows_words(starts) + ", " + std::string(balances_words(all_balances));
  }
  return words;
}

// What passes the largest number, and where, for a stop at `step`.
std::string overflow_words(const Stop& stop) {
  const std::string largest = " past the largest number a number holds (1E63)";
  if (stop.step == stops::twelve_month::kStepGrandTotals) {
    return "the year's grand totals, made after this last account, run" + largest;
  }
  if (stop.step == stops::window::kStepTotals) {
    return std::string(stop.at_end ? "the totals printed after this last account"
                                   : "the center or company totals printed before this "
                                     "account") +
           " run" + largest;
  }
  return "adding this account into the report takes its sums or the totals" + largest;
}

std::string stop_words(const Stop& stop, std::string_view program, const std::string& runs) {
  return overflow_words(stop) + ": " + std::string(program) + " stops at the error trap, step " +
         std::to_string(stop.step) + ", with error OF (the report of all accounts, " + runs + ")";
}

void report_stops(const std::vector<TwelveMonthRun>& twelve, const std::vector<WindowRun>& windows,
                  CheckReport& report) {
  std::map<Stop, std::vector<std::string_view>> spread12_stops;
  for (const TwelveMonthRun& run : twelve) {
    if (run.stop()) spread12_stops[*run.stop()].push_back(balances_words(run.all_balances()));
  }
  for (const auto& [stop, runs] : spread12_stops) {
    std::string words(runs[0]);
    if (runs.size() > 1) words += " and " + std::string(runs[1]);
    report.add(stop.record, Severity::kError, stop_words(stop, "spread12", words));
  }
  // spread3's runs that stop alike, by balances, then window.
  std::map<Stop, WindowsByBalances> spread3_stops;
  for (const WindowRun& w : windows) {
    if (w.stop()) spread3_stops[*w.stop()][w.all_balances()].push_back(w.window_start());
  }
  for (const auto& [stop, by_balances] : spread3_stops) {
    report.add(stop.record, Severity::kError,
               stop_words(stop, "spread3", window_runs_words(by_balances)));
  }
}

}  // namespace

bool AmountBound::may_overflow(int64_t accounts, size_t first, size_t last,
                               bool all_balances) const {
  int largest = kNone;
  for (size_t m = first; m <= last; ++m) {
    largest = std::max(largest, plan_[m]);
    if (all_balances) largest = std::max(largest, others_[m]);
  }
  if (largest == kNone) return false;
  // Every amount is below 10^(14 + its exponent); a sum takes at most 36 amounts of each
  // account.
  const int power = Number::kDigits + largest + digits_of(kMostAmountsASumTakes) +
                    digits_of(std::max<int64_t>(accounts, 1));
  return power > kSafePower;
}

void check_master_sums(RecordFiles& files, const std::vector<int64_t>& records,
                       const AmountBound& amounts, CheckReport& report) {
  const auto accounts = static_cast<int64_t>(records.size());
  std::vector<TwelveMonthRun> twelve;
  std::vector<WindowRun> windows;
  windows.reserve(size_t{2} * kWindows);
  for (const BalanceMode mode : {BalanceMode::kAllBalances, BalanceMode::kPlanOnly}) {
    const bool all_balances = mode == BalanceMode::kAllBalances;
    if (amounts.may_overflow(accounts, 0, kLastMonth, all_balances)) twelve.emplace_back(mode);
    for (int start = 1; start <= kWindows; ++start) {
      const auto first = static_cast<size_t>(start - 1);
      if (amounts.may_overflow(accounts, first, first + 2, all_balances)) {
        windows.emplace_back(start, mode);
      }
    }
  }
  if (twelve.empty() && windows.empty()) return;
  AccountRecord account;
  auto fields = ledger::account_fields(account, true);
  // The last account that went in: its company, center and record.
  std::string last_company;
  std::string last_center;
  int64_t last_record = 0;
  for (const int64_t record : records) {
    files.read(ledger::kMasterFileNumber, record, fields.data(), fields.size());
    if (ledger::left_out(account, ledger::AccountScope::kAll)) continue;
    const Break found = ledger::break_for(account, last_record != 0, last_company, last_center);
    for (TwelveMonthRun& run : twelve) run.add(account, record, found);
    for (WindowRun& run : windows) run.add(account, record, found);
    last_company = account.company_no;
    last_center = account.center;
    last_record = record;
    const auto stopped = [](const auto& run) { return run.stop().has_value(); };
    if (std::all_of(twelve.begin(), twelve.end(), stopped) &&
        std::all_of(windows.begin(), windows.end(), stopped)) {
      break;
    }
  }
  if (last_record != 0) {
    for (TwelveMonthRun& run : twelve) run.end(last_record);
    for (WindowRun& run : windows) run.end(last_record);
  }
  report_stops(twelve, windows, report);
}

}  // namespace tv::books
