#ifndef TALLYVANE_BASE_TEXT_H_
#define TALLYVANE_BASE_TEXT_H_

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// `text` with the letters a to z in capitals and every other byte as it stands: answers are
// compared, and file names looked up, in capitals.
std::string upper_case(std::string_view text);

// How many bytes of a value a message quotes before it cuts the rest off.
inline constexpr size_t kQuotedBytes = 40;

// Ctrl-Z, shown as ^Z: the DOS end-of-file mark, which the books' record grammar takes as the
// end of a file wherever it stands.
inline constexpr char kCtrlZ = '\x1A';

// One byte as a message or a listing shows it, appended to `out`: a byte below a space, DEL and
// every byte of 128 and up escaped (\r, \n, ^Z, \xNN), the backslash doubled, any other byte
// as it stands. The one escaper of the system's texts: a quotation, a books file's name, a
// record's bytes in the books tool's dump. Inline: the check escapes every byte it quotes.
inline void append_printable(std::string& out, char c) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  const auto code = static_cast<unsigned char>(c);
  if (c == '\r') {
    out += "\\r";
  } else if (c == '\n') {
    out += "\\n";
  } else if (c == kCtrlZ) {
    out += "^Z";
  } else if (c == '\\') {
    out += "\\\\";
  } else if (code < 0x20 || code >= 0x7F) {
    out += "\\x";
    out += kHexDigits[code >> 4];
    out += kHexDigits[code & 0xF];
  } else {
    out += c;
  }
}

// `text` as one line of a message may quote it: a byte below a space, DEL and every byte of
// 128 and up escaped (\r, \n, ^Z, \\, \xNN), and only the first `most` bytes, with "..." after
// them when there are more. Whatever a value holds, its quotation is short printable ASCII: it
// can neither flood a log nor start a line of its own.
std::string printable_excerpt(std::string_view text, size_t most = kQuotedBytes);

// Which of `words` `text` is, its letters in either case ("A4", "Letter", "LEGAL"); nothing when
// it is none of them. The words are given in small letters.
std::optional<size_t> choice_of(std::string_view text,
                                std::initializer_list<std::string_view> words);

// The pieces of `text` between the occurrences of `separator` (not empty): one more than there are
// separators, each a view into `text`.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

}  // namespace tv

#endif  // TALLYVANE_BASE_TEXT_H_
