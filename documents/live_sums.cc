/*
 * Decides, row by row, which amount cells of a report table are written as spreadsheet formulas.
 * take_row parses each amount into exact millionths, tracks runs of rows of one level to know when
 * a totals block closes the groups below it, and adds the row into the per-kind sums of the open
 * groups. A totals amount gets a SUBTOTAL or SUMIFS formula only when its group's exact sum equals
 * the printed amount. Detail rows may instead get a row-total SUM or a formula over earlier rows
 * of their account. Groups, the current block, the detail word and the account carry across rows,
 * and start_sheet must mark each new sheet so that groups spanning sheets keep values.
 */
#include "documents/live_sums.h"

#include <algorithm>
#include <cctype>

namespace tv {
namespace {

constexpr int kFractionDigits = 6;  // an ExactAmount counts millionths
// The integer digits an ExactAmount holds with room to add a million rows of them.
constexpr size_t kIntegerDigitsMax = 24;
constexpr int kLevels = 3;  // grand, company and center totals, as RowLevel counts them

// Function 9 of SUBTOTAL sums its range but skips cells that hold SUBTOTAL themselves, which is
// how nested totals stay out of outer ones.
constexpr std::string_view kSubtotalSum = "SUBTOTAL(9,";
constexpr std::string_view kSumIfs = "SUMIFS(";

// Compares byte by byte after toupper, so "Net" matches "NET", but "NET " does not because the
// lengths must agree first.
bool same_word(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// A word a criterion of SUMIFS matches as it stands: no wildcard, no comparison, no quote, not
// a number, not empty.
bool plain_criterion(std::string_view word) {
  // A leading letter rules out numbers, comparisons and quotes. The allowed set leaves out the
  // wildcard signs, so the word matches in SUMIFS exactly as written.
  if (word.empty() || std::isalpha(static_cast<unsigned char>(word.front())) == 0) return false;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ' ' || c == '.' || c == '/';
  });
}

// Column "C" with rows 3 and 9 gives "C3:C9".
void append_range(std::string& out, std::string_view column, uint32_t first, uint32_t last) {
  out.append(column).append(std::to_string(first)).append(":");
  out.append(column).append(std::to_string(last));
}

// The roles of `shape`'s columns as far as they can be used: a kind column without a level
// column to tell the detail rows by cannot be summed by kind.
TableSums usable_roles(const TableShape& shape) {
  const auto column = [&](int c) {
    return c >= 0 && static_cast<size_t>(c) < shape.columns.size();
  };
  // Without both a kind column and a level column in range, no roles are kept at all. A total
  // column is kept only when it holds amounts.
  if (!column(shape.sums.kind_column) || !column(shape.sums.level_column)) return TableSums{};
  TableSums roles = shape.sums;
  if (!column(roles.total_column) ||
      shape.columns[roles.total_column].kind != ColumnKind::kAmount) {
    roles.total_column = -1;
  }
  return roles;
}

}  // namespace

std::optional<ExactAmount> parse_exact_amount(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // find gives npos when there is no point, and min clamps it to the end, so the fraction is
  // empty.
  const size_t point = std::min(text.find('.'), text.size());
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point < text.size() ? text.substr(point + 1) : std::string_view();
  // Rejects "", "-" and "." before zeros are stripped, so "0" and "0." still parse as zero.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  const auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || !digits(fraction)) return std::nullopt;
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // The limits apply after stripping, so leading and trailing zeros never make a text too long.
  // "-0012.500" becomes whole "12" and fraction "5", giving 12500000 negated.
  if (whole.size() > kIntegerDigitsMax || fraction.size() > kFractionDigits) return std::nullopt;
  ExactAmount value = 0;
  for (const char c : whole) value = value * 10 + (c - '0');
  for (int i = 0; i < kFractionDigits; ++i) {
    value = value * 10 + (i < static_cast<int>(fraction.size()) ? fraction[i] - '0' : 0);
  }
  return negative ? -value : value;
}

// Leading zeros are skipped until the first other digit, and trailing zeros are counted and then
// taken off. Non-digits are ignored, so "0.05" gives 1.
int significant_digits(std::string_view text) {
  int digits = 0;
  int trailing_zeros = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') continue;
    if (digits == 0 && c == '0') continue;
    ++digits;
    trailing_zeros = c == '0' ? trailing_zeros + 1 : 0;
  }
  return digits - trailing_zeros;
}

std::string column_name(size_t column) {
  std::string name;
  // Counts in base 26 without a zero digit. Column 27 gives n=28: 27%26=1 yields 'B', then n=1
  // yields 'A', so the name is "AB".
  for (size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return name;
}

// The per-column vectors are indexed by sheet column. KindSums vectors are indexed by position in
// amount_columns_.
LiveSums::LiveSums(const TableShape& shape) : roles_(usable_roles(shape)) {
  for (size_t c = 0; c < shape.columns.size(); ++c) {
    names_.push_back(column_name(c));
    if (shape.columns[c].kind == ColumnKind::kAmount) amount_columns_.push_back(c);
  }
  formulas_.resize(shape.columns.size());
  amounts_.resize(shape.columns.size());
  inexact_.resize(shape.columns.size());
}

void LiveSums::start_sheet(uint32_t row) {
  for (Group& group : groups_) {
    // Cut is sticky: a group that took rows on an earlier sheet stays cut until close_groups
    // replaces it.
    group.cut = group.cut || group.taken;
    group.first_row = row;
    group.taken = false;
    group.kinds.clear();
  }
  block_row_ = row;
  block_kinds_.clear();
  identity_.clear();
  account_.clear();
}

void LiveSums::close_groups(int level, uint32_t row) {
  // Closing a level also closes every deeper level. The end of a company block resets the company
  // and center groups, which start again at `row`.
  for (int l = level; l < kLevels; ++l) {
    groups_[l] = Group{};
    groups_[l].first_row = row;
  }
}

LiveSums::KindSums& LiveSums::sums_of(Group& group, std::string_view kind) {
  for (KindSums& sums : group.kinds) {
    if (same_word(sums.kind, kind)) return sums;
  }
  // A kind seen for the first time gets zeroed sums, one for each amount column.
  const size_t n = amount_columns_.size();
  group.kinds.push_back({std::string(kind), std::vector<ExactAmount>(n), std::vector<uint8_t>(n),
                         std::vector<uint8_t>(n)});
  return group.kinds.back();
}

void LiveSums::add_into(Group& group, std::string_view kind, bool detail) {
  KindSums& sums = sums_of(group, kind);
  for (size_t i = 0; i < amount_columns_.size(); ++i) {
    const size_t c = amount_columns_[i];
    // SUBTOTAL leaves out cells that carry a formula, so their amounts are kept out of the sum it
    // is checked against. With a kind column, SUMIFS filters by level instead.
    if (!formulas_[c].empty() && roles_.kind_column < 0) continue;  // SUBTOTAL leaves it out
    const std::optional<ExactAmount>& amount = amounts_[c];
    if (inexact_[c] != 0) sums.inexact[i] = 1;
    if (!amount) continue;
    sums.sum[i] += *amount;
    // Only detail rows set counted, so a group holding only totals rows never gets a formula.
    if (detail) sums.counted[i] = 1;
  }
}

void LiveSums::take_row(uint32_t row, std::span<const std::string_view> cells, RowLevel level) {
  const bool by_kind = roles_.kind_column >= 0;
  const std::string_view kind = by_kind ? cells[roles_.kind_column] : std::string_view();
  for (const size_t c : amount_columns_) {
    formulas_[c].clear();
    amounts_[c].reset();
    // A blank cell leaves the amount empty, which adds nothing.
    if (cells[c].empty()) continue;
    amounts_[c] = parse_exact_amount(cells[c]);
    // An amount the sums cannot hold exactly: no formula that adds it up can be checked.
    inexact_[c] = amounts_[c] ? 0 : 1;
  }
  const bool totals = level != RowLevel::kDetail;
  const bool repeated = totals && last_level_ == level &&
                        std::any_of(block_kinds_.begin(), block_kinds_.end(),
                                    [&](const std::string& k) { return same_word(k, kind); });
  // A new run starts when the level changes, or when a totals row repeats a kind already in its
  // block. Two "NET" totals in a row therefore form two blocks, and the groups of the first
  // block's level close.
  if (last_level_ != level || repeated) {
    if (last_level_ && *last_level_ != RowLevel::kDetail) {
      close_groups(static_cast<int>(*last_level_), row);
    }
    last_level_ = level;
    block_row_ = row;
    block_kinds_.clear();
  }
  if (totals) block_kinds_.emplace_back(kind);

  // The formula is decided before this row enters the sums, so a totals row is never checked
  // against itself.
  if (totals) {
    totals_formulas(static_cast<int>(level), row, kind);
  } else {
    if (!roles_.derived.empty()) {
      follow_account(cells, kind);
      account_formulas(row, kind);
    }
    row_total_formula(row);
  }
  // The row goes into the sums its groups' formulas would add it to.
  if (by_kind) {
    const std::string_view word = cells[roles_.level_column];
    // The first detail row with a plain level word fixes the SUMIFS criterion. Until one appears,
    // each detail row tries again.
    if (!totals && !detail_word_known_) {
      detail_word_.assign(word);
      detail_word_known_ = plain_criterion(word);
    }
    if (detail_word_known_ && same_word(word, detail_word_)) {
      for (Group& group : groups_) add_into(group, kind, true);
    }
  } else {
    // A totals row at level L goes only into the groups above it. A company total goes into the
    // grand group as a non-detail row.
    const int above = totals ? static_cast<int>(level) : kLevels;
    for (int l = 0; l < above; ++l) add_into(groups_[l], kind, !totals);
  }
  for (Group& group : groups_) group.taken = true;
}

void LiveSums::totals_formulas(int level, uint32_t row, std::string_view kind) {
  Group& group = groups_[level];
  const bool by_kind = roles_.kind_column >= 0;
  // No formula for a cut group, or for one that has no rows before this block.
  if (group.cut || block_row_ <= group.first_row) return;
  if (by_kind && (!detail_word_known_ || !plain_criterion(kind))) return;
  const KindSums* sums = nullptr;
  for (const KindSums& s : group.kinds) {
    if (same_word(s.kind, kind)) sums = &s;
  }
  if (sums == nullptr) return;
  // Rows counted from 1 in a formula: the group's rows, up to the block of totals.
  const uint32_t first = group.first_row + 1;
  const uint32_t last = block_row_;
  std::string criteria;
  if (by_kind) {
    criteria = ",";
    append_range(criteria, names_[roles_.kind_column], first, last);
    criteria.append(",").append(names_[roles_.kind_column]).append(std::to_string(row + 1));
    criteria.append(",");
    append_range(criteria, names_[roles_.level_column], first, last);
    criteria.append(",\"").append(detail_word_).append("\")");
  }
  for (size_t i = 0; i < amount_columns_.size(); ++i) {
    const size_t c = amount_columns_[i];
    // Every amount summed must be exact, a detail amount must have gone in, and the printed amount
    // must equal the sum exactly.
    if (sums->counted[i] == 0 || sums->inexact[i] != 0 || !amounts_[c] ||
        *amounts_[c] != sums->sum[i]) {
      continue;
    }
    std::string& formula = formulas_[c];
    formula.append(by_kind ? kSumIfs : kSubtotalSum);
    append_range(formula, names_[c], first, last);
    formula.append(by_kind ? std::string_view(criteria) : std::string_view(")"));
  }
}

void LiveSums::follow_account(std::span<const std::string_view> cells, std::string_view kind) {
  std::string identity;
  // The unit separator keeps cells ("AB","C") apart from ("A","BC").
  for (int c = 0; c < roles_.kind_column; ++c) identity.append(cells[c]).push_back('\x1f');
  const bool repeated = std::any_of(account_.begin(), account_.end(),
                                    [&](const AccountRow& r) { return same_word(r.kind, kind); });
  // A repeated kind within the same identity also starts a new account.
  if (identity != identity_ || repeated) {
    identity_ = std::move(identity);
    account_.clear();
  }
}

void LiveSums::account_formulas(uint32_t row, std::string_view kind) {
  AccountRow mine{std::string(kind), row, {}};
  for (const size_t c : amount_columns_) {
    // A blank cell counts 0 in a formula; an amount not held exactly cannot be checked.
    mine.amounts.push_back(inexact_[c] != 0 ? std::optional<ExactAmount>()
                                            : std::optional(amounts_[c].value_or(0)));
  }
  const auto rule = std::find_if(roles_.derived.begin(), roles_.derived.end(),
                                 [&](const DerivedRow& d) { return same_word(d.kind, kind); });
  std::vector<const AccountRow*> terms;
  if (rule != roles_.derived.end()) {
    for (const DerivedRow::Term& term : rule->terms) {
      const auto found = std::find_if(account_.begin(), account_.end(), [&](const AccountRow& r) {
        return same_word(r.kind, term.kind);
      });
      // If any term's kind is missing from the account, terms comes up short and no formula is
      // made.
      if (found == account_.end()) break;
      terms.push_back(&*found);
    }
  }
  if (rule != roles_.derived.end() && terms.size() == rule->terms.size()) {
    for (size_t i = 0; i < amount_columns_.size(); ++i) {
      const size_t c = amount_columns_[i];
      if (!amounts_[c] || inexact_[c] != 0) continue;
      ExactAmount sum = 0;
      bool exact = true;
      for (size_t t = 0; t < terms.size(); ++t) {
        exact = exact && terms[t]->amounts[i].has_value();
        // For a rule A minus B with 100 and 30, the sum 70 must equal the printed amount. In
        // column D at rows 6 and 7 this gives "D7-D8".
        sum += rule->terms[t].sign * terms[t]->amounts[i].value_or(0);
      }
      if (exact && sum == *amounts_[c]) derived_formula(c, *rule, terms);
    }
  }
  // The row joins its account only after its own formula, so it never refers to itself.
  account_.push_back(std::move(mine));
}

void LiveSums::row_total_formula(uint32_t row) {
  const int total = roles_.total_column;
  // Only a total column that still has no formula and holds an exact amount is considered.
  if (total < 0 || !formulas_[total].empty() || !amounts_[total] || inexact_[total] != 0) return;
  ExactAmount sum = 0;
  size_t first = names_.size();
  for (const size_t c : amount_columns_) {
    // Sums the amount columns left of the total. With C=10 and D=5 at row 4, a total of 15 gives
    // "SUM(C5:D5)".
    if (c >= static_cast<size_t>(total)) break;
    if (inexact_[c] != 0) return;
    first = std::min(first, c);
    sum += amounts_[c].value_or(0);
  }
  if (first == names_.size() || sum != *amounts_[total]) return;
  std::string& formula = formulas_[total];
  formula.append("SUM(").append(names_[first]).append(std::to_string(row + 1)).append(":");
  formula.append(names_[total - 1]).append(std::to_string(row + 1)).append(")");
}

void LiveSums::derived_formula(size_t column, const DerivedRow& rule,
                               std::span<const AccountRow* const> terms) {
  std::string& formula = formulas_[column];
  for (size_t t = 0; t < terms.size(); ++t) {
    // The first term gets no sign unless it is negative; each later one gets '+' or '-'.
    if (rule.terms[t].sign < 0) {
      formula.push_back('-');
    } else if (t > 0) {
      formula.push_back('+');
    }
    formula.append(names_[column]).append(std::to_string(terms[t]->row + 1));
  }
}

}  // namespace tv
