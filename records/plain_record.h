#ifndef TALLYVANE_RECORDS_PLAIN_RECORD_H_
#define TALLYVANE_RECORDS_PLAIN_RECORD_H_

#include <cstddef>
#include <optional>

#include "records/field_scanner.h"

namespace tv {

// A fixed-length record read whole in one pass, for the records a run reads by the hundred
// thousand (the Master file's accounts): every comma, carriage return, quote, line feed and
// Ctrl-Z of its bytes is mapped 64 bytes at a time, the fields are found from that map alone,
// and the plain amounts are converted eight digits at a time.
//
// It takes only a record of the plain shape: every field it reads ends within the record's
// bytes at a comma or a carriage return, with no line feed or Ctrl-Z before the last field's
// end, and a quoted string's closing quote stands within the record too. Within that shape
// each field takes exactly what the field scanner gives it (the same string, the same Number
// down to its coefficient and exponent) and the read ends at the same stop. Any other record
// (a field running past the record, a line feed or Ctrl-Z among the fields, a quote left open)
// is refused as a whole before any field is touched: the caller reads it with the field
// scanner, which alone says where and how such a record stops ("RE", "EF").

// Where a record read whole ended: the place of the comma or carriage return after its last
// field read, counted from the record's first byte, and that byte.
struct PlainEnd {
  size_t at = 0;
  char stop = 0;
};

// The longest record and the most fields a read whole takes; longer records and longer lists
// are refused (read by the scanner).
inline constexpr size_t kPlainRecordLimit = 1024;
inline constexpr size_t kPlainFieldLimit = 64;

// Reads the `count` fields of the `length` bytes from `record` into `fields`, strings kept to
// at most `kept_limit` bytes, as the field scanner reads them from the record's first byte.
// Returns where the read ended, or nothing, with every field as it was, when the record is not
// of the plain shape.
std::optional<PlainEnd> read_plain_record(const char* record, size_t length, const Field* fields,
                                          size_t count, size_t kept_limit);

}  // namespace tv

#endif  // TALLYVANE_RECORDS_PLAIN_RECORD_H_
