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
