#include "records/record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "host/file_system.h"
#include "host/interrupt.h"
#include "records/books_format.h"
#include "tests/support/doubles.h"

namespace tv {
namespace {

// Runs `action` and returns the run-time error code it raised, or "" when it raised none.
template <typename Action>
std::string code_of(Action action) {
  try {
    action();
  } catch (const RunError& e) {
    return e.code();
  }
  return "";
}

// A record of `length` bytes: `text`, spaces, CR LF.
std::string record(std::string_view text, size_t length) {
  std::string r(text);
  r.resize(length - 2, ' ');
  return r + "\r\n";
}

// How a field is read in the table below: S string, N number, I integer.
std::vector<std::string> read_as(std::string_view bytes, int length, std::string_view kinds) {
  MemoryFileSystem fs;
  fs.put("DATA", std::string(bytes));
  RecordFiles files(fs);
  files.open(2, "DATA", length);
  std::vector<std::string> strings(kinds.size());
  std::vector<Number> numbers(kinds.size());
  std::vector<Field> fields;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == 'S') fields.push_back(Field::str(strings[i]));
    if (kinds[i] == 'N') fields.push_back(Field::num(numbers[i]));
    if (kinds[i] == 'I') fields.push_back(Field::integer(numbers[i]));
  }
  files.read(2, 1, fields.data(), fields.size());
  std::vector<std::string> out;
  for (size_t i = 0; i < kinds.size(); ++i) {
    out.push_back(kinds[i] == 'S' ? strings[i] : numbers[i].bare_text());
  }
  return out;
}

TEST(RecordFileRead, FieldsFollowTheFormatRules) {
  struct Case {
    std::string bytes;
    std::string_view kinds;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {record(R"("ABC",12.5,-3)", 40), "SNI", {"ABC", "12.5", "-3"}},
      {record(R"("",,"X")", 20), "SSS", {"", "", "X"}},
      {record("ABC,1E3", 20), "NN", {"0", "1000"}},
      {record("   7, B,C D", 20),
       "NSS",
       {"7", " B", "C D       "}},  // padding belongs to an unquoted last field,
      {record(R"("AB"xy,5)", 20), "SN", {"AB", "5"}},
      {record(R"("A,B",1)", 20), "SN", {"A,B", "1"}},
      {record("\"A\rB\",1", 20), "SN", {"A\rB", "1"}},  // a quoted carriage return is text
      {record("12.7,-0.5", 20), "IN", {"12", "-0.5"}},
      {record(",", 20), "NN", {"0", "0"}},
      // Only the first 50 characters of a numeric field count; the rest is passed over.
      {record(std::string(50, '1') + "999,4", 80), "NN", {"1.1111111111111E 49", "4"}},
      {record(std::string(49, '0') + "1234,4", 80), "NN", {"1", "4"}},
      // Fields not listed are left unread: trailing garbage does not matter.
      {record("1,\x01\x02\"", 20), "N", {"1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_as(c.bytes, static_cast<int>(c.bytes.size()), c.kinds), c.expected) << c.bytes;
  }
}

TEST(RecordFileRead, RecordIsFoundByOffsetInAnyOrder) {
  MemoryFileSystem fs;
  std::string bytes;
  for (int r = 1; r <= 3; ++r)
    bytes += record("\"R" + std::to_string(r) + "\"," + std::to_string(r), 100);
  ASSERT_EQ(bytes.find("\"R3\""), 200u);
  fs.put("DATA", bytes);
  RecordFiles files(fs);
  files.open(3, "DATA", 100);
  for (const int r : {3, 1, 2, 2, 3}) {
    std::string s;
    Number v;
    files.read(3, r, {Field::str(s), Field::num(v)});
    EXPECT_EQ(s, std::string("R").append(std::to_string(r)));
    EXPECT_EQ(v, Number::from_int(r));
  }
}

TEST(RecordFileRead, LongRunsOfRecordsReadInOrderAndOutOfOrder) {
  // Far more bytes than one read-ahead, with a record length that does not divide it.
  constexpr int kLength = 95;
  constexpr int kCount = 3000;
  MemoryFileSystem fs;
  std::string bytes;
  for (int r = 1; r <= kCount; ++r) {
    bytes += record("\"K" + std::to_string(r) + "\"," + std::to_string(r) + ".25", kLength);
  }
  fs.put("GCTL86AB", bytes);
  RecordFiles files(fs);
  files.open(1, "gctl86ab", kLength);
  EXPECT_EQ(files.record_capacity(1), kCount);
  std::vector<int> order;
  for (int r = 1; r <= kCount; ++r) order.push_back(r);
  std::vector<int> shuffled = order;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  order.insert(order.end(), shuffled.begin(), shuffled.end());
  for (const int r : order) {
    std::string key;
    Number v;
    files.read(1, r, {Field::str(key), Field::num(v)});
    ASSERT_EQ(key, std::string("K").append(std::to_string(r)));
    ASSERT_EQ(v, Number::parse(std::to_string(r) + ".25"));
  }
}

// Bytes in memory as a file that counts the bytes the host is asked for.
class CountedFile : public RandomAccessFile {
 public:
  CountedFile(const std::string& bytes, int64_t& asked) : bytes_(bytes), asked_(asked) {}
  size_t read_at(int64_t offset, char* out, size_t n) override {
    asked_ += static_cast<int64_t>(n);
    if (offset >= static_cast<int64_t>(bytes_.size())) return 0;
    const std::string part = bytes_.substr(static_cast<size_t>(offset), n);
    std::memcpy(out, part.data(), part.size());
    return part.size();
  }
  bool write_at(int64_t /*offset*/, std::string_view /*bytes*/, std::string* error) override {
    *error = "read only";
    return false;
  }
  int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
  std::unique_ptr<FileLock> lock_exclusive() override { return std::make_unique<FileLock>(); }

 private:
  const std::string& bytes_;
  int64_t& asked_;
};

class CountedFiles : public FileSystem {
 public:
  CountedFiles(const std::string& bytes, int64_t& asked) : bytes_(bytes), asked_(asked) {}
  std::unique_ptr<RandomAccessFile> open(std::string_view /*dos_name*/) override {
    return std::make_unique<CountedFile>(bytes_, asked_);
  }

 private:
  const std::string& bytes_;
  int64_t& asked_;
};

TEST(RecordFileRead, FarRecordsAmongARunLeaveTheRunsReadAheadInPlace) {
  // A pass in key order over a file mostly in that order: records 1 to 2,000 in turn, with one
  // of the far records 2,500 to 2,599 read after every twentieth. The run's bytes are read about
  // once, each far record a little more than its own length.
  constexpr int kLength = 100;
  std::string bytes;
  for (int r = 1; r <= 2600; ++r) bytes += record("\"K" + std::to_string(r) + "\"", kLength);
  int64_t asked = 0;
  CountedFiles fs(bytes, asked);
  RecordFiles files(fs);
  files.open(1, "GLMS86AB", kLength);
  std::vector<int> order;
  for (int r = 1; r <= 2000; ++r) {
    order.push_back(r);
    if (r % 20 == 0) order.push_back(2500 + r / 20 - 1);
  }
  for (const int r : order) {
    std::string key;
    files.read(1, r, {Field::str(key)});
    ASSERT_EQ(key, std::string("K").append(std::to_string(r)));
  }
  const int64_t run = 2000 * kLength;
  const int64_t far = 100 * (kLength + 64);
  EXPECT_LE(asked, run + 2 * static_cast<int64_t>(kWindowBytes) + far);
}

TEST(RecordFileRead, FieldsLongerThanTheRecordKeepTheRecordsLength) {
  const std::string long_text(100000, 'x');
  struct Case {
    std::string bytes;
    int length;
    std::string kept;
  };
  // The field is read to its end by its rule (the number after it is found), but only its
  // first record length's bytes are kept.
  const std::vector<Case> cases = {
      {"\"" + long_text + "\",42\r\n", 20, std::string(20, 'x')},
      {long_text + ",42\r\n", 20, std::string(20, 'x')},
      {"\"" + std::string(300, 'y') + "\",42\r\n", 100, std::string(100, 'y')},
      {"\"" + std::string(90, 'z') + "\",42\r\n", 100, std::string(90, 'z')},
      {std::string(5000, '\0') + ",42\r\n", 576, std::string(576, '\0')},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.put("DATA", c.bytes);
    RecordFiles files(fs);
    files.open(1, "DATA", c.length);
    std::string s;
    Number v;
    files.read(1, 1, {Field::str(s), Field::num(v)});
    EXPECT_EQ(s, c.kept);
    EXPECT_EQ(v, Number::from_int(42));
  }
}

TEST(RecordFileRead, RecordsWithoutLineEndsRunOnIntoTheNextBytes) {
  MemoryFileSystem fs;
  fs.put("DATA", R"("A","B","C","D","E","F",)");
  RecordFiles files(fs);
  files.open(1, "DATA", 8);
  std::string a, b, c;
  files.read(1, 1, {Field::str(a), Field::str(b), Field::str(c)});
  EXPECT_EQ(a + b + c, "ABC");
  files.read(1, 2, {Field::str(a), Field::str(b)});
  EXPECT_EQ(a + b, "CD");  // record 2 starts at byte 8
}

TEST(RecordFileRead, EndOfFileIsCtrlZOrThePhysicalEnd) {
  MemoryFileSystem fs;
  // Record 2 is cut by a Ctrl-Z inside its second field; record 3 is whole; the file ends in
  // the middle of record 4.
  fs.put("DATA", record("\"A\",1", 12) +
                     record("\"B\",2\x1A"
                            "3",
                            12) +
                     record("\"C\",3", 12) + "\"D\",4");
  RecordFiles files(fs);
  files.open(1, "DATA", 12);
  EXPECT_EQ(files.record_capacity(1), 4);
  std::string s;
  Number v;
  EXPECT_EQ(code_of([&] { files.read(1, 2, {Field::str(s), Field::num(v)}); }), "EF");
  EXPECT_EQ(code_of([&] { files.read(1, 4, {Field::str(s), Field::num(v)}); }), "EF");
  EXPECT_EQ(code_of([&] { files.read(1, 9, {Field::str(s)}); }), "EF");
  // The read that reports the end answers the same records with false.
  EXPECT_FALSE(files.read_or_end(1, 2, {Field::str(s), Field::num(v)}));
  EXPECT_EQ(s, "B");  // the field before the end keeps its value
  EXPECT_TRUE(files.read_or_end(1, 3, {Field::str(s), Field::num(v)}));
  EXPECT_EQ(s, "C");
  EXPECT_TRUE(files.read_or_end(1, 4, {Field::str(s)}));  // the quoted field ends before the end
  EXPECT_FALSE(files.read_or_end(1, 4, {Field::str(s), Field::num(v)}));
  EXPECT_FALSE(files.read_or_end(1, 5, {Field::str(s)}));
  EXPECT_FALSE(files.read_or_end(1, INT64_MAX, {Field::str(s)}));
  // Whichever read came before, the strict read still stops at the end.
  EXPECT_EQ(code_of([&] { files.read(1, 2, {Field::str(s), Field::num(v)}); }), "EF");
}

TEST(RecordFileRead, LineFeedInsideQuotesIsAShortRecord) {
  // A string whose closing quote is missing must not swallow the record after it, nor may a
  // quoted line end pass as text.
  const std::vector<std::string> files_bytes = {
      record(R"("First,1)", 12) + record(R"("B",2)", 12),
      record("\"A\r\nB\",1", 12),
      record(R"("A",")", 12) + record(R"("B",2)", 12),
  };
  for (const std::string& bytes : files_bytes) {
    MemoryFileSystem fs;
    fs.put("DATA", bytes);
    RecordFiles files(fs);
    files.open(1, "DATA", 12);
    std::string s1, s2;
    Number v;
    // Not the end of the file, whichever read meets it.
    EXPECT_EQ(code_of([&] {
                files.read_or_end(1, 1, {Field::str(s1), Field::str(s2), Field::num(v)});
              }),
              "RE")
        << bytes;
  }
}

// The process's peak resident memory so far, in KiB.
long peak_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(RecordFileRead, AGigabyteOfNulBytesAfterTheHeaderTakesNoMemory) {
  // A Master file cut back to its header and grown again to a gigabyte: the first field of
  // record 2 runs through every NUL byte to the physical end. The file is sparse, so the test
  // writes one record.
  namespace fs = std::filesystem;
  char folder[] = "/tmp/tv-nul-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const fs::path path = fs::path(folder) / "GLMS86AB";
  constexpr int kLength = 576;
  {
    std::ofstream out(path, std::ios::binary);
    out << record("50000,0,0,0", kLength);
  }
  fs::resize_file(path, (int64_t{1} << 30) + kLength);
  std::array<std::string, 8> drives{};
  drives[0] = folder;
  HostFileSystem host(drives);
  RecordFiles files(host);
  files.open(2, "A:GLMS86AB", kLength);
  std::string account_no;
  const long before = peak_kib();
  const std::string code = code_of([&] { files.read(2, 2, {Field::str(account_no)}); });
  const long grown = peak_kib() - before;
  files.close_all();
  fs::remove_all(folder);
  EXPECT_EQ(code, "EF");
  EXPECT_EQ(account_no.size(), static_cast<size_t>(kLength));
  EXPECT_LT(grown, 8 * 1024) << "KiB";
}

// A file of NUL bytes as long as asked, made up as it is read, that raises SIGTERM when read
// for the `signal_at`th time and counts the reads.
class EndlessNulFile : public RandomAccessFile {
 public:
  EndlessNulFile(int64_t size, int signal_at, int& reads)
      : size_(size), signal_at_(signal_at), reads_(reads) {}
  size_t read_at(int64_t offset, char* out, size_t n) override {
    if (++reads_ == signal_at_) std::raise(SIGTERM);
    const size_t got =
        offset >= size_ ? 0 : static_cast<size_t>(std::min<int64_t>(n, size_ - offset));
    std::memset(out, 0, got);
    return got;
  }
  bool write_at(int64_t /*offset*/, std::string_view /*bytes*/, std::string* error) override {
    *error = "read only";
    return false;
  }
  int64_t size() const override { return size_; }
  std::unique_ptr<FileLock> lock_exclusive() override { return std::make_unique<FileLock>(); }

 private:
  const int64_t size_;
  const int signal_at_;
  int& reads_;
};

class EndlessNulFiles : public FileSystem {
 public:
  EndlessNulFiles(int signal_at, int& reads) : signal_at_(signal_at), reads_(reads) {}
  std::unique_ptr<RandomAccessFile> open(std::string_view /*dos_name*/) override {
    return std::make_unique<EndlessNulFile>(int64_t{1} << 40, signal_at_, reads_);
  }

 private:
  const int signal_at_;
  int& reads_;
};

TEST(RecordFileRead, ASignalEndsALongFieldScanWithinOneWindow) {
  // A field running through a terabyte of NUL bytes: SIGTERM arrives during the fifth read of
  // the file, and the read after it is never made.
  install_interrupt_handlers();
  for (const Field::Kind kind : {Field::Kind::kString, Field::Kind::kNumber}) {
    int reads = 0;
    EndlessNulFiles nul(5, reads);
    RecordFiles files(nul);
    files.open(2, "GLMS86AB", 576);
    std::string s;
    Number v;
    std::string error;
    try {
      files.read(2, 1, {kind == Field::Kind::kString ? Field::str(s) : Field::num(v)});
    } catch (const HostError& e) {
      error = e.what();
    }
    clear_interrupted();
    EXPECT_EQ(error, "interrupted by a signal");
    EXPECT_EQ(reads, 5);
  }
}

TEST(RecordFileRead, ShortRecordRaisesRE) {
  const std::string bytes = record(R"("A",1)", 12) + record(R"("B",2)", 12);
  for (const std::string_view kinds : {"SNN", "SNS", "SNI"}) {
    MemoryFileSystem fs;
    fs.put("DATA", bytes);
    RecordFiles files(fs);
    files.open(1, "DATA", 12);
    std::vector<std::string> s(3);
    std::vector<Number> v(3);
    std::vector<Field> fields;
    for (size_t i = 0; i < kinds.size(); ++i) {
      fields.push_back(kinds[i] == 'S'   ? Field::str(s[i])
                       : kinds[i] == 'N' ? Field::num(v[i])
                                         : Field::integer(v[i]));
    }
    EXPECT_EQ(code_of([&] { files.read(1, 1, fields.data(), fields.size()); }), "RE") << kinds;
    // A short record is not the end of the file.
    EXPECT_EQ(code_of([&] { files.read_or_end(1, 1, fields.data(), fields.size()); }), "RE")
        << kinds;
  }
}

TEST(RecordFileRead, AnyBytesGiveFieldsOrAnErrorCode) {
  // Damaged books: NUL bytes, control characters, stray quotes, no line ends.
  std::mt19937 random(12345);
  constexpr char kBytes[] = "\0\x1A\r\n\",  -.E0123456789AZ\xFF";
  const std::string alphabet(kBytes, sizeof kBytes - 1);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(static_cast<size_t>(random() % 400), '\0');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    MemoryFileSystem fs;
    fs.put("DATA", bytes);
    RecordFiles files(fs);
    files.open(1, "DATA", 1 + static_cast<int>(random() % 60));
    std::string s1, s2;
    Number n1, n2;
    for (int r = 1; r <= 8; ++r) {
      const std::string code = code_of([&] {
        files.read(1, r, {Field::str(s1), Field::num(n1), Field::integer(n2), Field::str(s2)});
      });
      EXPECT_TRUE(code == "" || code == "RE" || code == "EF") << code;
    }
  }
}

// Reads record `r` with the field kinds `kinds` (S string, N number), reading into the fields
// `listed` marks and passing the others by shape. Returns how the read ended ("read", "end" or
// the error code) and the listed fields' values.
std::string read_listed(RecordFiles& files, int64_t r, std::string_view kinds,
                        const std::vector<bool>& listed) {
  std::vector<std::string> strings(kinds.size());
  std::vector<Number> numbers(kinds.size());
  std::vector<Field> fields;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const bool is_string = kinds[i] == 'S';
    if (!listed[i]) {
      fields.push_back(is_string ? Field::skip_str() : Field::skip_num());
    } else {
      fields.push_back(is_string ? Field::str(strings[i]) : Field::num(numbers[i]));
    }
  }
  std::string seen;
  const std::string code = code_of(
      [&] { seen = files.read_or_end(1, r, fields.data(), fields.size()) ? "read" : "end"; });
  if (!code.empty()) return code;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (listed[i]) seen.append("|").append(kinds[i] == 'S' ? strings[i] : numbers[i].field_text());
  }
  return seen;
}

// Every record of `bytes` (in file order, then in a shuffled order, so that records meet the
// edges of both the read-ahead window and the single record's read) read with only the
// `listed` fields and with all of them: the same outcome, the same values.
void expect_passed_fields_end_as_read(const std::string& bytes, int length, std::string_view kinds,
                                      const std::vector<bool>& listed, std::mt19937& random,
                                      const std::string& what) {
  MemoryFileSystem fs;
  fs.put("DATA", bytes);
  RecordFiles all(fs);
  RecordFiles some(fs);
  all.open(1, "DATA", length);
  some.open(1, "DATA", length);
  const std::vector<bool> every(kinds.size(), true);
  std::vector<int64_t> order(bytes.size() / static_cast<size_t>(length) + 2);
  std::iota(order.begin(), order.end(), 1);
  std::vector<int64_t> shuffled = order;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  order.insert(order.end(), shuffled.begin(), shuffled.end());
  for (const int64_t r : order) {
    std::string full = read_listed(all, r, kinds, every);
    // The full read's values at the listed fields only.
    if (full.starts_with("read") || full.starts_with("end")) {
      std::string kept = full.substr(0, full.find('|'));
      size_t at = full.find('|');
      for (size_t i = 0; i < kinds.size() && at != std::string::npos; ++i) {
        const size_t next = full.find('|', at + 1);
        if (listed[i]) kept += full.substr(at, next - at);
        at = next;
      }
      full = kept;
    }
    ASSERT_EQ(read_listed(some, r, kinds, listed), full) << what << ", record " << r;
  }
}

std::string master_kinds() {
  std::string kinds;
  for (const Field::Kind k : ledger::kAccountFields) kinds += k == Field::Kind::kString ? 'S' : 'N';
  return kinds;
}

// Which fields a test reads: the key table's four, none, or a random choice.
std::vector<std::vector<bool>> listings(size_t count, std::mt19937& random) {
  std::vector<bool> keys(count, false);
  for (const size_t i : {ledger::kAcctAccountNo, ledger::kAcctDescription, ledger::kAcctCenter,
                         ledger::kAcctCompanyNo}) {
    if (i < count) keys[i] = true;
  }
  std::vector<bool> chosen(count);
  for (size_t i = 0; i < count; ++i) chosen[i] = random() % 3 == 0;
  return {keys, std::vector<bool>(count, false), chosen};
}

TEST(RecordFileRead, FieldsPassedByShapeEndAsAFullReadOfDamagedRecords) {
  std::mt19937 random(4242);
  const std::string kinds = master_kinds();
  const int length = ledger::kMasterRecordLength;
  // A sound account record, quoted texts with commas inside, then damage: bytes that end,
  // interrupt or quote a field put anywhere, and files cut back at any byte. 150 records run
  // past the first read-ahead window.
  std::vector<Value> values;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == 'S') {
      values.emplace_back(i % 2 == 0 ? "Text, more" : "");
    } else {
      values.emplace_back(Number::from_int(static_cast<int64_t>(i) * 1001 - 3000));
    }
  }
  const std::string sound = format_record(values, length);
  constexpr char kDamage[] =
      "\"\",,\r\n\x1A \0"
      "9";
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    for (int r = 0; r < 150; ++r) bytes += sound;
    const int hits = static_cast<int>(random() % 200);
    for (int h = 0; h < hits; ++h) {
      bytes[random() % bytes.size()] = kDamage[random() % (sizeof kDamage - 1)];
    }
    if (round % 4 == 3) bytes.resize(random() % bytes.size());
    for (const auto& listed : listings(kinds.size(), random)) {
      expect_passed_fields_end_as_read(bytes, length, kinds, listed, random,
                                       "round " + std::to_string(round));
    }
  }
}

TEST(RecordFileRead, FieldsPassedByShapeEndAsAFullReadOfTheKeptFuzzInputs) {
  std::mt19937 random(77);
  const std::filesystem::path folder =
      std::filesystem::path(TV_SOURCE_DIR) / "fuzz" / "corpus" / "read_records";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  const std::string master = master_kinds();
  // Each input's bytes as a Master file, and as a file of short records of mixed fields.
  const struct {
    int length;
    std::string kinds;
  } shapes[] = {{ledger::kMasterRecordLength, master}, {29, "SNSSNNSS"}};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (input.size() < 2) continue;
    for (const auto& shape : shapes) {
      for (const auto& listed : listings(shape.kinds.size(), random)) {
        expect_passed_fields_end_as_read(input.substr(2), shape.length, shape.kinds, listed, random,
                                         entry.path().filename().string());
      }
    }
  }
}

TEST(RecordFileErrors, EachMisuseHasItsCode) {
  MemoryFileSystem fs;
  fs.put("DATA", record("1", 10));
  RecordFiles files(fs);
  std::string s;
  Number v;
  EXPECT_EQ(code_of([&] { files.open(1, "NOFILE", 10); }), "OE");
  EXPECT_EQ(code_of([&] { EXPECT_FALSE(files.open_if_found(1, "NOFILE", 10)); }), "");
  EXPECT_EQ(code_of([&] { files.open_if_found(1, "DATA", 0); }), "FU");
  EXPECT_EQ(code_of([&] { files.read(2, 1, {Field::num(v)}); }), "FU");
  EXPECT_EQ(code_of([&] { files.write(2, 1, {"A"}); }), "FU");
  EXPECT_EQ(code_of([&] { files.close(2); }), "CU");
  for (const int bad : {0, 21, -1}) {
    EXPECT_EQ(code_of([&] { files.open(bad, "DATA", 10); }), "NF");
    EXPECT_EQ(code_of([&] { files.read(bad, 1, {Field::num(v)}); }), "NF");
    EXPECT_EQ(code_of([&] { files.close(bad); }), "NF");
    EXPECT_EQ(code_of([&] { files.open_if_found(bad, "DATA", 10); }), "NF");
    EXPECT_EQ(code_of([&] { files.read_or_end(bad, 1, {Field::num(v)}); }), "NF");
  }
  files.open(2, "DATA", 10);
  EXPECT_EQ(code_of([&] { files.read(2, 0, {Field::num(v)}); }), "RI");
  EXPECT_EQ(code_of([&] { files.read(2, -5, {Field::num(v)}); }), "RI");
  EXPECT_EQ(code_of([&] { files.write(2, 0, {"A"}); }), "RI");
  EXPECT_EQ(code_of([&] { files.write(2, 1, {"TOOLONGTEXT"}); }), "ER");
  EXPECT_EQ(code_of([&] { files.write(2, 1, {"A\"B"}); }), "ER");
  // A string the reader could not take back: a line feed ends its record, a Ctrl-Z the file.
  EXPECT_EQ(code_of([&] { files.write(2, 1, {"A\nB"}); }), "ER");
  EXPECT_EQ(code_of([&] { files.write(2, 1, {"A\x1A"}); }), "ER");
  EXPECT_EQ(*fs.get("DATA"), record("1", 10));  // nothing written by a refused record
  // Closing drops the number; close_all skips numbers not open.
  files.close(2);
  EXPECT_FALSE(files.is_open(2));
  EXPECT_EQ(code_of([&] { files.open(2, "NOFILE", 10); }), "OE");
  files.open(5, "DATA", 10);
  files.close_all();
  files.close_all();
  EXPECT_FALSE(files.is_open(5));
}

TEST(RecordFileWrite, RecordIsPaddedToItsLength) {
  // 40 bytes of text: 40 + 58 spaces + CR LF.
  const std::string text = R"("JOHN SMITH","AB",12.5,-3,0.25,"1234567")";
  ASSERT_EQ(text.size(), 40u);
  EXPECT_EQ(format_record({"JOHN SMITH", "AB", Number::parse("12.50"), Number::from_int(-3),
                           Number::parse(".25"), "1234567"},
                          100),
            text + std::string(58, ' ') + "\r\n");
  EXPECT_EQ(format_record({"", Number()}, 6), "\"\",0\r\n");  // exactly L - 2
  EXPECT_EQ(code_of([] { format_record({"", Number()}, 5); }), "ER");
  EXPECT_EQ(format_record({Number::parse("1E15")}, 10), "1E+15   \r\n");
}

TEST(RecordFileWrite, WritesOneRecordInPlaceAndReadsItBack) {
  MemoryFileSystem fs;
  const std::string before = record(R"("P1","ANN","AB")", 29) + record(R"("P2","BOB","CD")", 29) +
                             record(R"("P3","CY","EF")", 29);
  fs.put("TLYPASS", before);
  RecordFiles files(fs);
  files.open(1, "TLYPASS", 29);
  std::string p, u, id;
  files.read(1, 2, {Field::str(p), Field::str(u), Field::str(id)});
  files.write(1, 2, {"NEW#,", "BOB", "CD"});
  EXPECT_EQ(*fs.get("TLYPASS"),
            before.substr(0, 29) + record(R"("NEW#,","BOB","CD")", 29) + before.substr(58));
  files.read(1, 2, {Field::str(p), Field::str(u), Field::str(id)});
  EXPECT_EQ(p + "|" + u + "|" + id, "NEW#,|BOB|CD");

  fs.fail_writes(true);
  EXPECT_THROW(files.write(1, 3, {"X", "Y", "Z"}), HostError);
  EXPECT_EQ(fs.get("TLYPASS")->substr(58), before.substr(58));
}

TEST(RecordFileSequential, LinesAreReadOneAfterAnother) {
  MemoryFileSystem fs;
  fs.put("LIST",
         "\"A\",1\r\n\"B\",2,\"more\"\r\n\"C\"\r\n3\r\n\"F\r\nG\",6\r\n\"D\",4\x1A\"E\",5\r\n");
  RecordFiles files(fs);
  files.open_sequential(4, "LIST");
  EXPECT_EQ(files.record_capacity(4), 0);
  EXPECT_EQ(code_of([&] { files.read(4, 1, {Field::skip_str()}); }), "FU");
  std::vector<std::string> seen;
  std::string s;
  Number v;
  while (files.read_next_or_end(4, {Field::str(s), Field::num(v)})) {
    seen.push_back(s + v.bare_text());
  }
  // "B" leaves its third field unread; "C" and 3 stand on two lines (the line feed is
  // skipped); so does a line feed inside quotes, while the carriage return before it is text;
  // the Ctrl-Z ends the file.
  EXPECT_EQ(seen, (std::vector<std::string>{"A1", "B2", "C3", "F\rG6"}));
  EXPECT_FALSE(files.read_next_or_end(4, {Field::str(s)}));
  EXPECT_EQ(code_of([&] { files.read_next(4, {Field::str(s)}); }), "EF");
}

TEST(RecordFileRaw, RecordBytesUpToTheLineEnd) {
  MemoryFileSystem fs;
  fs.put("DATA", record("\"A\",1", 10) + std::string("\x00\x01z", 3));
  RecordFiles files(fs);
  files.open(1, "DATA", 10);
  EXPECT_EQ(files.raw_record(1, 1), "\"A\",1   ");
  EXPECT_EQ(files.raw_record(1, 2), std::string("\x00\x01z", 3));
  EXPECT_EQ(files.raw_record(1, 3), "");
  EXPECT_EQ(files.record_capacity(1), 2);
}

}  // namespace
}  // namespace tv
