/*
 * Tests how code page 437 bytes map to Unicode characters and to the nearest printable ASCII, and
 * how cp437_glyphs builds a 256-entry table from a terminal's character set, given as a predicate
 * on Unicode characters. Where the predicate accepts a byte's Unicode character, the table holds
 * that character; otherwise it holds the ASCII fallback.
 */
#include "base/code_page_437.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tv {
namespace {

constexpr std::string_view kBoxDrawingAscii = "+-=|";

TEST(CodePage437Test, EachByteHasItsPcCharacterAndTheNearestAscii) {
  struct Case {
    unsigned char byte;
    char32_t unicode;
    char ascii;
  } const cases[] = {
      {'A', U'A', 'A'},
      {'~', U'~', '~'},
      {0x82, U'\u00e9', 'e'},  // é
      {0x85, U'\u00e0', 'a'},
      {0x80, U'\u00c7', 'C'},
      {0x9a, U'\u00dc', 'U'},
      {0xa4, U'\u00f1', 'n'},
      {0xe1, U'\u00df', 's'},
      {0x9c, U'\u00a3', 'L'},
      {0xc4, U'\u2500', '-'},
      {0xb3, U'\u2502', '|'},
      {0xda, U'\u250c', '+'},
      {0xc5, U'\u253c', '+'},
      {0xcd, U'\u2550', '='},
      {0xba, U'\u2551', '|'},
      {0xc9, U'\u2554', '+'},
      {0xb0, U'\u2591', '#'},
      {0xdb, U'\u2588', '#'},
      {0xf8, U'\u00b0', 'o'},
      {0xff, U'\u00a0', ' '},
      // Control bytes and DEL: a printer obeys or ignores them, never prints a picture.
      {0x00, U' ', ' '},
      {0x01, U' ', ' '},
      {0x1b, U' ', ' '},
      {0x7f, U' ', ' '},
  };
  for (const Case& c : cases) {
    // Traced as an int, so a failure names the byte's number rather than a raw character.
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(cp437_to_unicode(c.byte), c.unicode);
    EXPECT_EQ(cp437_to_ascii(c.byte), c.ascii);
  }
}

TEST(CodePage437Test, TheAsciiFallbackIsAlwaysPrintableAndBoxDrawingStaysLines) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char ascii = cp437_to_ascii(static_cast<unsigned char>(byte));
    // Every byte, control bytes included, must fall back to a character from space to tilde.
    EXPECT_GE(ascii, ' ');
    EXPECT_LE(ascii, '~');
    // The single and double lines, their corners and crossings: 0xB3 to 0xDA.
    if (byte >= 0xb3 && byte <= 0xda) {
      EXPECT_NE(kBoxDrawingAscii.find(ascii), std::string_view::npos);
    }
  }
}

TEST(CodePage437Test, TheTerminalShowsWhatItsCharacterSetHasAndTheNearestAsciiElse) {
  const Cp437Glyphs unicode = cp437_glyphs([](char32_t) { return true; });
  const Cp437Glyphs ascii_only = cp437_glyphs([](char32_t) { return false; });
  // A character set of the first 256 Unicode characters (accented letters, no box drawing).
  const Cp437Glyphs latin1 = cp437_glyphs([](char32_t c) { return c < 0x100; });
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const auto b = static_cast<unsigned char>(byte);
    EXPECT_EQ(unicode[b], cp437_to_unicode(b));
    EXPECT_EQ(ascii_only[b], static_cast<char32_t>(cp437_to_ascii(b)));
  }
  EXPECT_EQ(latin1[0x82], U'\u00e9');
  // 0xC4 is U+2500, above 0xFF, so the Latin-1 set lacks it and the table falls back to '-'.
  // 0x82's é, U+00E9, passes the predicate and is kept.
  EXPECT_EQ(latin1[0xc4], U'-');
  EXPECT_EQ(latin1['A'], U'A');
}

}  // namespace
}  // namespace tv
