#include "framework/export_rows.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace tv {
namespace {

uint64_t magnitude_of(int64_t v) {
  return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// coefficient x 10^exponent written out in full, the fraction's trailing zeros dropped. Laid out
// backwards in a buffer and appended at once: an export writes every amount of the report.
void append_scaled(int64_t coefficient, int exponent, std::string& out) {
  if (coefficient == 0) {
    out.push_back('0');
    return;
  }
  // A Number's exponent stays within -80 and 63 and its coefficient within 14 digits.
  char text[128];  // written from its end; what is appended is written first
  char* const end = text + sizeof text;
  char* p = end;
  uint64_t m = magnitude_of(coefficient);
  if (exponent < 0) {
    int places = -exponent;
    while (places > 0 && m % 10 == 0) {
      m /= 10;
      --places;
    }
    for (int i = 0; i < places; ++i) {
      *--p = static_cast<char>('0' + m % 10);
      m /= 10;
    }
    if (places > 0) *--p = '.';
  } else {
    p -= exponent;
    std::fill(p, end, '0');
  }
  do {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (coefficient < 0) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

}  // namespace

void append_exact_text(const Number& amount, std::string& out) {
  append_scaled(amount.coefficient(), amount.exponent(), out);
}

void append_exact_text(const Tally& amount, std::string& out) {
  if (amount.held_in_cents()) {
    append_scaled(amount.cents(), -2, out);
  } else {
    append_exact_text(amount.value(), out);
  }
}

void ExportRows::begin_table(TableShape shape) {
  if (sink_ == nullptr) return;
  const std::string name = shape.name;
  for (int repeat = 2; std::find(names_.begin(), names_.end(), shape.name) != names_.end();
       ++repeat) {
    shape.name = name + "-" + std::to_string(repeat);
  }
  names_.push_back(shape.name);
  table_open_ = true;
  sink_->begin_table(shape);
}

void ExportRows::end_table() {
  if (sink_ == nullptr || !table_open_) return;
  table_open_ = false;
  ++tables_ended_;
}

void ExportRows::text(std::string_view cell) {
  if (sink_ == nullptr) return;
  line_.append(cell);
  end_cell();
}

void ExportRows::amount(const Tally& cell) {
  if (sink_ == nullptr) return;
  append_exact_text(cell, line_);
  end_cell();
}

void ExportRows::amount(const Number& cell) {
  if (sink_ == nullptr) return;
  append_exact_text(cell, line_);
  end_cell();
}

void ExportRows::count(int64_t cell) {
  if (sink_ == nullptr) return;
  std::array<char, std::numeric_limits<int64_t>::digits10 + 2> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), cell);
  static_cast<void>(error);  // the buffer holds every int64_t
  line_.append(digits.data(), end);
  end_cell();
}

void ExportRows::date(const CalendarDate& cell) {
  if (sink_ == nullptr) return;
  append_iso_date(cell, line_);
  end_cell();
}

void ExportRows::blank() {
  if (sink_ == nullptr) return;
  end_cell();
}

void ExportRows::end_row(RowLevel level) {
  if (sink_ == nullptr) return;
  // The views are made once the row's text stands still.
  cells_.clear();
  size_t start = 0;
  for (const size_t end : cell_ends_) {
    cells_.emplace_back(line_.data() + start, end - start);
    start = end;
  }
  sink_->add_row(std::span<const std::string_view>(cells_), level);
  line_.clear();
  cell_ends_.clear();
}

void ExportRows::describe(const DocumentInfo& info) {
  if (sink_ != nullptr) sink_->describe(info);
}

}  // namespace tv
