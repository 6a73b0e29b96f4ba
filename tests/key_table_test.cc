// The key table on its own: the account key, its order, and the sort against the package's
// heapsort over a fully stored table.

#include "ledger/key_table.h"
#include "tests/support/accounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tv::ledger {
namespace {

AccountRecord record(std::string company, std::string center, std::string account_no,
                     std::string description = "Account") {
  return keyed_account<AccountRecord>(std::move(company), std::move(center), std::move(account_no),
                                      std::move(description));
}

TEST(AccountKey, PadsAndCutsEachPart) {
  struct Case {
    AccountRecord account;
    std::string key;
  };
  const std::vector<Case> cases = {
      {record("5", "120", "4100"), "050000120004100"},
      {record("01", "0000100", "004100"), "010000100004100"},
      {record("", "100", "1"), "00000100000001"},  // empty company: one-character part
      {record("123", "123456789", "1234567"), "233456789234567"},
      {record("", "", ""), "00000000000000"},
      {record("ab", "x", "y"), "ab000000x00000y"},
      {record("5", "120", "4100", "ZZZZZZZZ"), "ZZZZZZZZZZZZZZZ"},
      {record("", "", "", "ZZZZZZZZ"), "ZZZZZZZZZZZZZZZ"},
      {record("5", "120", "4100", "ZZZZZZZ"), "050000120004100"},   // seven Z: an account
      {record("5", "120", "4100", "zzzzzzzz"), "050000120004100"},  // small z: an account
  };
  for (const Case& c : cases) {
    EXPECT_EQ(account_key(c.account), c.key)
        << c.account.company_no << "/" << c.account.center << "/" << c.account.account_no;
  }
}

TEST(AccountKey, OrderIsLengthFirstThenUnsignedBytes) {
  struct Case {
    std::string a, b;
    bool less;
  };
  const std::vector<Case> cases = {
      {"", "0", true},
      {"ZZZZZZZZZZZZZZ", "000000000000000", true},  // 14 characters before any 15
      {"000000000000000", "ZZZZZZZZZZZZZZ", false},
      {"010000100004100", "010000100006100", true},
      {"09", "A0", true},        // digits before capitals
      {"ZZ", "aa", true},        // capitals before small letters
      {"zz", "\xe9\xe9", true},  // bytes compare unsigned
      {"AB", "AB", false},
      // Full keys, differing at the first byte, the eighth, the ninth, the last, or not at all.
      {"110000000000000", std::string("\xe1") + "00000000000000", true},
      {std::string("\xe1") + "00000000000000", "110000000000000", false},
      {"000000090000000", "000000010000000", false},
      {"000000000100000", "000000001000000", true},
      {"000000001000000", "000000000100000", false},
      {"010000100004100", "010000100004101", true},
      {"010000100004101", "010000100004100", false},
      {"010000100004100", "010000100004100", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_less(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
}

// The package's heapsort exactly as written, over n entries all held in memory (an empty key
// and record 0 in each entry the build did not fill): what the table must match.
std::vector<int64_t> plain_heapsort(int64_t n, const std::vector<std::string>& filled) {
  std::vector<std::string> key(static_cast<size_t>(n) + 1);
  std::vector<int64_t> record(static_cast<size_t>(n) + 1, 0);
  for (size_t i = 0; i < filled.size(); ++i) {
    key[i + 1] = filled[i];
    record[i + 1] = static_cast<int64_t>(i) + 2;
  }
  int64_t l = n / 2 + 1;
  int64_t r = n;
  std::string t;
  int64_t tr = 0;
  for (;;) {
    if (l > 1) {
      --l;
      t = key[l];
      tr = record[l];
    } else {
      if (r <= 1) break;
      std::swap(key[1], key[r]);
      std::swap(record[1], record[r]);
      --r;
      t = key[1];
      tr = record[1];
    }
    int64_t j = l;
    int64_t i = 0;
    for (;;) {
      i = j;
      j = 2 * j;
      if (j > r) break;
      if (j < r && key_less(key[j], key[j + 1])) ++j;
      if (!key_less(t, key[j])) break;
      key[i] = key[j];
      record[i] = record[j];
    }
    key[i] = t;
    record[i] = tr;
  }
  return {record.begin() + 1, record.end()};
}

// m keys drawn from a handful, so that most keys have equals; one of them has 14 characters.
std::vector<std::string> keys_with_many_equal(size_t m, std::mt19937& random) {
  const std::vector<std::string> few = {"010000100004100", "010000100004100", "010000200001000",
                                        "00000100000001",  "ZZZZZZZZZZZZZZZ", "020000100004100"};
  std::vector<std::string> keys;
  for (size_t i = 0; i < m; ++i) keys.push_back(few[random() % few.size()]);
  return keys;
}

TEST(KeyTable, SortOfTheFilledEntriesMatchesTheSortOfTheWholeTable) {
  std::mt19937 random(2024);
  for (const size_t m : {1, 2, 3, 4, 5, 7, 8, 13, 64, 101}) {
    for (int round = 0; round < 3; ++round) {
      const std::vector<std::string> keys = keys_with_many_equal(m, random);
      for (int64_t n = static_cast<int64_t>(m); n <= 4 * static_cast<int64_t>(m); ++n) {
        ASSERT_EQ(KeyTable::sorted_records(n, keys), plain_heapsort(n, keys))
            << "m " << m << ", n " << n << ", round " << round;
      }
    }
  }
  // Far more entries than filled ones, as a header whose count was never lowered gives.
  const std::pair<size_t, int64_t> large[] = {{50, 1000000}, {1000, 1048577}, {3000, 2000001}};
  for (const auto& [m, n] : large) {
    const std::vector<std::string> keys = keys_with_many_equal(m, random);
    EXPECT_EQ(KeyTable::sorted_records(n, keys), plain_heapsort(n, keys))
        << "m " << m << ", n " << n;
  }
}

// m different keys in random order, 15 characters but for a few of 14.
std::vector<std::string> distinct_keys(size_t m, std::mt19937& random) {
  std::set<std::string> seen;
  std::vector<std::string> keys;
  while (keys.size() < m) {
    std::string key(random() % 8 == 0 ? 14 : 15, '0');
    for (char& c : key) c = static_cast<char>('0' + random() % 4);
    if (seen.insert(key).second) keys.push_back(key);
  }
  return keys;
}

TEST(KeyTable, SortOfDifferentKeysMatchesTheSortOfTheWholeTable) {
  std::mt19937 random(7);
  for (const size_t m : {1, 2, 3, 5, 8, 64, 257}) {
    const std::vector<std::string> keys = distinct_keys(m, random);
    for (int64_t n = static_cast<int64_t>(m); n <= 4 * static_cast<int64_t>(m); ++n) {
      ASSERT_EQ(KeyTable::sorted_records(n, keys), plain_heapsort(n, keys))
          << "m " << m << ", n " << n;
    }
  }
  const std::vector<std::string> keys = distinct_keys(5000, random);
  for (const int64_t n : {5000, 5001, 9999, 10000, 10001, 1000000}) {
    EXPECT_EQ(KeyTable::sorted_records(n, keys), plain_heapsort(n, keys)) << "n " << n;
  }
}

TEST(KeyTable, OnePairOfEqualKeysAnywhereKeepsTheHeapsortsOrder) {
  // Different keys but for one pair, the pair standing at the start, in the middle or at the
  // end of the file (past the first 65,536 entries too), and ranking first, in the middle or
  // last among the keys.
  std::mt19937 random(99);
  const size_t m = 70000;
  std::vector<std::string> keys = distinct_keys(m, random);
  std::vector<std::string> ranked = keys;
  std::sort(ranked.begin(), ranked.end(), key_less);
  const std::pair<size_t, size_t> places[] = {
      {0, 1}, {0, m - 1}, {m / 2, m / 2 + 1}, {m - 3000, m - 1}, {m - 2, m - 1}};
  for (const std::string& twin : {ranked.front(), ranked[m / 2], ranked.back()}) {
    for (const auto& [at, other] : places) {
      std::vector<std::string> table = keys;
      // The key's own entry leaves the table, so the pair is the only one.
      std::replace(table.begin(), table.end(), twin, std::string("Z"));
      table[at] = twin;
      table[other] = twin;
      for (const int64_t n : {int64_t{m}, int64_t{2 * m + 7}}) {
        ASSERT_EQ(KeyTable::sorted_records(n, table), plain_heapsort(n, table))
            << "twins " << twin << " at " << at << " and " << other << ", n " << n;
      }
    }
  }
}

int signal_looks = 0;

TEST(KeyTable, TheSortLooksForSignalsWhicheverWayItSorts) {
  // 20,000 different keys (the fast sort) or one key 20,000 times (the heapsort): tens of
  // thousands of steps either way (at least 30,000), so the sort looks for a pending signal
  // again and again.
  std::mt19937 random(5);
  for (const auto& keys :
       {distinct_keys(20000, random), std::vector<std::string>(20000, "010000100004100")}) {
    signal_looks = 0;
    KeyTable::sorted_records(20000, keys, [] { ++signal_looks; });
    EXPECT_GE(signal_looks, 5) << keys[0] << " " << keys[1];
  }
}

}  // namespace
}  // namespace tv::ledger
