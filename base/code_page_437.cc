#include "base/code_page_437.h"

namespace tv {
namespace {

constexpr unsigned char kSpace = 32;
constexpr unsigned char kDel = 127;
constexpr unsigned char kFirstUpper = 128;

// Code page 437, bytes 128 to 255.
constexpr char32_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The same bytes, each as the ASCII character nearest its picture: accents dropped, single and
// double box-drawing lines as '-', '=' and '|', their corners and crossings '+', shades and
// blocks '#'.
constexpr char kUpperHalfAscii[129] =
    "CueaaaaceeeiiiAA"   // 80 to 8F
    "EaAooouuyOUcLYPf"   // 90 to 9F
    "aiounNao?--?\?!<>"  // A0 to AF
    "###|++++++|+++++"   // B0 to BF
    "++++-++++++++=++"   // C0 to CF
    "+++++++++++#####"   // D0 to DF
    "asGpSsutFOOd8fen"   // E0 to EF
    "=+><()/~o..vn2# ";  // F0 to FF

}  // namespace

char32_t cp437_to_unicode(unsigned char byte) {
  if (byte >= kFirstUpper) return kUpperHalf[byte - kFirstUpper];
  if (byte < kSpace || byte == kDel) return U' ';
  return byte;
}

void append_utf8(std::string& utf8, char32_t c) {
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_cp437_as_utf8(std::string& utf8, std::string_view text) {
  // Printable ASCII stands as it is: each run of it is appended whole.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= kSpace && b < kDel) continue;
    utf8.append(text.data() + run, i - run);
    run = i + 1;
    const char32_t c = b == '\t' || b == '\n' || b == '\r' ? b : cp437_to_unicode(b);
    append_utf8(utf8, c);
  }
  utf8.append(text.data() + run, text.size() - run);
}

char cp437_to_ascii(unsigned char byte) {
  if (byte >= kFirstUpper) return kUpperHalfAscii[byte - kFirstUpper];
  return static_cast<char>(cp437_to_unicode(byte));
}

Cp437Glyphs cp437_glyphs(bool (*can_show)(char32_t)) {
  Cp437Glyphs glyphs{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    const char32_t c = cp437_to_unicode(b);
    glyphs[b] = c < kDel || can_show(c) ? c : static_cast<char32_t>(cp437_to_ascii(b));
  }
  return glyphs;
}

}  // namespace tv
