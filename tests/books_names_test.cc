#include "records/books_names.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The books' names are exactly those the programs build: a whole name, GCTL or GLMS with a
// two-digit year and a two-character system ID, or a month with year, ID and file number.
TEST(BooksFileNameTest, OnlyTheNamesTheProgramsBuildAreTheBooks) {
  const struct {
    const char* name;
    bool books;
  } cases[] = {
      {"SOFFSET", true},       {"soffset", true},
      {"TlyPass", true},       {"GCTL86AB", true},
      {"glms00xy", true},      {"GLMS86a1", true},
      {"JAN86AB1", true},      {"dec99xy9", true},
      {"Sep05AB2.5", true},    {"SOFFSET2", false},
      {"GLMS", false},         {"GLMSX6AB", false},
      {"glms00x", false},      {"GLMS86ABC", false},
      {"GLMS86AB.bak", false}, {"JANUARY", false},
      {"PRINTER.PRN", false},  {"out.prn", false},
      {"TLYPAS", false},       {"", false},
      {"dec2024.pdf", false},  {"JAN2025.PRN", false},
      {"dec9912", false},      {"JAN86AB", false},
      {"JAN86AB0", false},     {"JAN86AB10", false},
      {"JAN86AB1.", false},    {"JAN86AB1.5x", false},
      {"JAN8XAB1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_books_file_name(c.name), c.books) << c.name;
  }
}

}  // namespace
}  // namespace tv
