// The record files' fuzz target: every record read with the programs' field lists, and each
// record read written back and read again.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/number.h"
#include "fuzz/target_checks.h"
#include "fuzz/targets.h"
#include "records/books_format.h"
#include "records/record_file.h"
#include "tests/support/doubles.h"

namespace tv::fuzz {
namespace {

// The field lists the programs read, one letter per field (S string, N number, I integer), from
// the books' field tables.
template <size_t N>
std::string letters_of(const ledger::FieldKinds<N>& kinds, size_t count = N) {
  std::string letters;
  for (size_t i = 0; i < count; ++i) letters += kinds[i] == Field::Kind::kString ? 'S' : 'N';
  return letters;
}
const std::string kPasswordFields = letters_of(ledger::kPasswordFields);
const std::string kTransactionHeaderFields = letters_of(ledger::kTransactionHeaderFields);
const std::string kTransactionFields = letters_of(ledger::kTransactionFields);
const std::string kControlFields = letters_of(ledger::kControlFields);
const std::string kControlFieldsTransprt =
    letters_of(ledger::kControlFields, ledger::kControlFieldsShort);
const std::string kCompanyFields = letters_of(ledger::kCompanyFields);
const std::string kParameterFields = letters_of(ledger::kParameterFields);
const std::string kMasterHeaderFields = letters_of(ledger::kMasterHeaderFields);
const std::string kAccountFields = letters_of(ledger::kAccountFields);
constexpr std::string_view kMixedFields = "ISNIS";

struct FileShape {
  int record_length;  // 0: sequential reading
  std::string_view first_fields;
  std::string_view other_fields;
};

FileShape file_shape(uint8_t choice, uint8_t flags) {
  const std::string_view control =
      (flags & 0x30) == 0x20 ? std::string_view(kControlFieldsTransprt) : kControlFields;
  switch (choice % 7) {
    case 0:
      return {ledger::kPasswordRecordLength, kPasswordFields, kPasswordFields};
    case 1:
      return {ledger::kTransactionRecordLength, kTransactionHeaderFields, kTransactionFields};
    case 2:
      return {ledger::kControlRecordLength, control, kCompanyFields};
    case 3:
      return {ledger::kParameterRecordLength, kParameterFields, kParameterFields};
    case 4:
      return {ledger::kMasterRecordLength, kMasterHeaderFields, kAccountFields};
    case 5: {
      // Sequential reading takes lists of 1, 3 or 5 fields (see read_sequentially).
      static const std::string_view kShapes[] = {kPasswordFields, kMixedFields, "S", "NSNSN"};
      return {0, kShapes[(flags >> 4) & 3], kShapes[(flags >> 6) & 3]};
    }
    default:
      // Lengths too small for any record: only what the reader makes of them matters.
      return {1 + ((flags >> 4) & 3), kMixedFields, kMixedFields};
  }
}

// The values of one record read, kept so that they can be written back.
struct RecordValues {
  std::vector<std::string> strings;
  std::vector<Number> numbers;
  std::vector<Field> fields;

  explicit RecordValues(std::string_view kinds) {
    strings.resize(kinds.size());
    numbers.resize(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == 'S') {
        fields.push_back(Field::str(strings[i]));
      } else if (kinds[i] == 'I') {
        fields.push_back(Field::integer(numbers[i]));
      } else {
        fields.push_back(Field::num(numbers[i]));
      }
    }
  }
  RecordValues(const RecordValues&) = delete;
  RecordValues& operator=(const RecordValues&) = delete;
};

// A record written with the values just read must read back as the same values: what the
// password change relies on when it rewrites a record it has read.
void check_written_record_reads_back(std::string_view kinds, const RecordValues& read,
                                     int record_length) {
  constexpr int kSequentialEchoLength = 8192;
  const int length = record_length > 0 ? record_length : kSequentialEchoLength;
  std::vector<Value> values;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == 'S') {
      values.emplace_back(std::string_view(read.strings[i]));
    } else {
      values.emplace_back(read.numbers[i]);
    }
  }
  std::string bytes;
  try {
    bytes = format_record(values, length);
  } catch (const RunError& e) {
    require(e.code() == "ER", "writing a record raised " + e.code());
    return;  // a value that cannot be written, or a record that does not fit
  }
  require(bytes.size() == static_cast<size_t>(length), "a written record is not its length");
  MemoryFileSystem echo_books;
  echo_books.put("ECHO", bytes);
  RecordFiles echo(echo_books);
  require(echo.open_if_found(1, "ECHO", length), "the written record cannot be opened");
  // A number is always written as a numeric field, so an integer field reads back as one.
  std::string echo_kinds(kinds);
  std::replace(echo_kinds.begin(), echo_kinds.end(), 'I', 'N');
  RecordValues again(echo_kinds);
  require(echo.read_or_end(1, 1, again.fields.data(), again.fields.size()),
          "the written record does not read back");
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == 'S') {
      require(again.strings[i] == read.strings[i],
              "string field " + std::to_string(i + 1) + " reads back changed");
    } else {
      require(again.numbers[i] == read.numbers[i],
              "numeric field " + std::to_string(i + 1) + " reads back changed: " +
                  read.numbers[i].field_text() + " became " + again.numbers[i].field_text());
    }
  }
}

// Reads record `r`; returns whether it was read. Only the outcomes the record rules allow.
bool read_one_record(RecordFiles& files, int64_t r, std::string_view kinds, const FileShape& shape,
                     bool end_as_value, int64_t file_size) {
  RecordValues values(kinds);
  bool read = false;
  try {
    if (end_as_value) {
      read = files.read_or_end(1, r, values.fields.data(), values.fields.size());
    } else {
      files.read(1, r, values.fields.data(), values.fields.size());
      read = true;
    }
  } catch (const RunError& e) {
    const std::string& code = e.code();
    if (code == "RI") {
      require(r < 1, "RI for record " + std::to_string(r));
    } else if (code == "EF") {
      require(!end_as_value, "EF raised by the read that reports the end");
    } else {
      require(code == "RE", "reading a record raised " + code);
    }
    return false;
  }
  require(r >= 1, "record " + std::to_string(r) + " was read");
  if (!read) {
    require(end_as_value, "the strict read returned false");
    return false;
  }
  const int64_t start = (r - 1) * shape.record_length;
  require(start < file_size, "record " + std::to_string(r) + " read beyond the end of the file");
  try {
    (void)files.raw_record(1, r);
  } catch (const RunError&) {
    // The dump's view of a damaged record may be an error; it must not be a crash.
  }
  check_written_record_reads_back(kinds, values, shape.record_length);
  return true;
}

void read_sequentially(RecordFiles& files, const FileShape& shape, bool end_as_value,
                       int64_t file_size) {
  // Every line read consumes at least its stop byte, so the file ends within this many reads.
  const int64_t most_reads = file_size + 2;
  for (int64_t i = 0; i < most_reads; ++i) {
    const std::string_view kinds = i == 0 ? shape.first_fields : shape.other_fields;
    RecordValues values(kinds);
    const auto read_next = [&](std::initializer_list<Field> fields) {
      if (end_as_value) return files.read_next_or_end(1, fields);
      files.read_next(1, fields);
      return true;
    };
    bool read = false;
    try {
      if (kinds.size() == 1) {
        read = read_next({values.fields[0]});
      } else if (kinds.size() == 3) {
        read = read_next({values.fields[0], values.fields[1], values.fields[2]});
      } else {
        read = read_next({values.fields[0], values.fields[1], values.fields[2], values.fields[3],
                          values.fields[4]});
      }
    } catch (const RunError& e) {
      require(e.code() == "EF" && !end_as_value, "sequential reading raised " + e.code());
      return;
    }
    if (!read) {
      require(end_as_value, "the strict sequential read returned false");
      return;
    }
    check_written_record_reads_back(kinds, values, 0);
  }
  throw BrokenInvariant("sequential reading does not reach the end of the file");
}

}  // namespace

void read_records(std::string_view data) {
  if (data.size() < 2) return;
  const auto choice = static_cast<uint8_t>(data[0]);
  const auto flags = static_cast<uint8_t>(data[1]);
  const FileShape shape = file_shape(choice, flags);
  const std::string bytes(data.substr(2));
  const bool end_as_value = (flags & 1) != 0;
  const bool descending = (flags & 2) != 0;
  const bool odd_numbers = (flags & 4) != 0;

  MemoryFileSystem books;
  books.put("BOOK", bytes);
  RecordFiles files(books);
  const auto size = static_cast<int64_t>(bytes.size());

  if (shape.record_length == 0) {
    files.open_sequential(1, "book");
    read_sequentially(files, shape, end_as_value, size);
    files.close_all();
    return;
  }

  require(files.open_if_found(1, "book", shape.record_length), "the file is not found");
  require(files.record_length(1) == shape.record_length, "the record length is not kept");
  constexpr int64_t kMostRecords = 300;
  const int64_t last = std::min(size / shape.record_length + 2, kMostRecords);
  if (descending) {
    for (int64_t r = last; r >= 1; --r) {
      read_one_record(files, r, r == 1 ? shape.first_fields : shape.other_fields, shape,
                      end_as_value, size);
    }
  } else {
    for (int64_t r = 1; r <= last; ++r) {
      const bool read = read_one_record(files, r, r == 1 ? shape.first_fields : shape.other_fields,
                                        shape, end_as_value, size);
      if (!read && r > size / shape.record_length) break;
    }
  }
  if (odd_numbers) {
    for (const int64_t r : {int64_t{0}, int64_t{-1}, INT64_MAX,
                            INT64_MAX / ledger::kMasterRecordLength, last + 1000}) {
      read_one_record(files, r, shape.other_fields, shape, end_as_value, size);
    }
    try {
      files.close(2);
      throw BrokenInvariant("closing a number that is not open did not fail");
    } catch (const RunError& e) {
      require(e.code() == "CU", "closing a number that is not open raised " + e.code());
    }
  }
  files.close(1);
  require(!files.is_open(1), "a closed number is still open");
}

}  // namespace tv::fuzz
