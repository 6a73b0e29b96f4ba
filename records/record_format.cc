#include "records/record_format.h"

#include "base/error.h"

namespace tv {
namespace {

using grammar::kCarriageReturn;
using grammar::kComma;
using grammar::kLineFeed;
using grammar::kQuote;

template <typename Values>
std::string format_values(const Values& values, int record_length) {
  std::string text;
  bool first = true;
  for (const Value& v : values) {
    if (!first) text += kComma;
    first = false;
    if (v.is_string()) {
      // There is no escape for a quote in a string field, a line feed would end the record
      // and a Ctrl-Z the file when read back: such a string cannot be written as a record.
      const std::string_view s = v.string_value();
      if (s.find_first_of(grammar::kUnstorableInStringBytes) != std::string_view::npos) {
        raise_error("ER");
      }
      text += kQuote;
      text += s;
      text += kQuote;
    } else {
      text += v.number_value().field_text();
    }
  }
  if (record_length < 2 || text.size() > static_cast<size_t>(record_length - 2)) {
    raise_error("ER");
  }
  text.resize(static_cast<size_t>(record_length - 2), ' ');
  text += kCarriageReturn;
  text += kLineFeed;
  return text;
}

}  // namespace

std::string format_record(std::initializer_list<Value> values, int record_length) {
  return format_values(values, record_length);
}

std::string format_record(const std::vector<Value>& values, int record_length) {
  return format_values(values, record_length);
}

}  // namespace tv
