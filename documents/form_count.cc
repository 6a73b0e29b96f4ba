#include "documents/form_count.h"

#include <algorithm>
#include <cstddef>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "documents/printer_codes.h"

namespace tv {
namespace {

using printer_codes::kDc2;
using printer_codes::kDel;
using printer_codes::kEscape;
using printer_codes::kFormFeed;
using printer_codes::kLineFeed;
using printer_codes::kReturn;
using printer_codes::kShiftIn;
using printer_codes::kSpace;
using printer_codes::kTab;

// The printer as switched on: sixth-inch lines on eleven-inch forms, pica type on the carriage.
constexpr int64_t kLinesAForm = kDefaultFormLength / kSixLinesAnInch;
constexpr int64_t kCarriageCharacters = kCarriageWidth / kPicaWidth;

bool text(unsigned char b) {
  return b >= kSpace && b != kDel;
}
bool line_end(unsigned char b) {
  return b == kReturn || b == kLineFeed;
}
// The control bytes the printer obeys besides the line ends; every other byte that is not text
// (BEL, NUL, DEL and the like) moves nothing.
bool code(unsigned char b) {
  return b == kTab || b == kFormFeed || b == kShiftIn || b == kDc2 || b == kEscape;
}

#if defined(__SSE2__)
// Line feeds are counted sixteen lanes at a time, each lane's count a byte: summed before a
// lane can pass 255, a block of sixteen bytes at a time or four in a step of sixty-four.
constexpr int kBlocksBeforeSum = 255;
constexpr std::ptrdiff_t kStepBytes = 64;
constexpr int kStepsBeforeSum = kBlocksBeforeSum / 4;

// -1 in the lanes of line feeds.
__m128i line_feeds_of(__m128i bytes) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kLineFeed)));
}

// -1 in the lanes of control bytes other than the line ends.
__m128i other_controls(__m128i bytes) {
  const __m128i control =
      _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(static_cast<char>(kSpace - 1))), bytes);
  const __m128i line_end = _mm_or_si128(
      line_feeds_of(bytes), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kReturn))));
  return _mm_andnot_si128(line_end, control);
}

int64_t sum_lanes(__m128i counts) {
  const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
}
#endif

// The first byte from `p` on that is a printer code (not text, a line end or a byte that moves
// nothing), or `end`; the line feeds before it are added to `*line_feeds`. Sixty-four bytes a
// step while none is a control byte besides the line ends (a report is millions of bytes, and
// has few others); the step that holds one is looked at byte by byte.
const unsigned char* find_code(const unsigned char* p, const unsigned char* end,
                               int64_t* line_feeds) {
  int64_t feeds = 0;
#if defined(__SSE2__)
  __m128i counts = _mm_setzero_si128();
  int steps = 0;
  for (;;) {
    while (end - p >= kStepBytes) {
      const auto* const blocks = reinterpret_cast<const __m128i*>(p);
      const __m128i b0 = _mm_loadu_si128(blocks);
      const __m128i b1 = _mm_loadu_si128(blocks + 1);
      const __m128i b2 = _mm_loadu_si128(blocks + 2);
      const __m128i b3 = _mm_loadu_si128(blocks + 3);
      const __m128i controls = _mm_or_si128(_mm_or_si128(other_controls(b0), other_controls(b1)),
                                            _mm_or_si128(other_controls(b2), other_controls(b3)));
      if (_mm_movemask_epi8(controls) != 0) break;
      // A line feed's lane is -1.
      counts =
          _mm_sub_epi8(counts, _mm_add_epi8(_mm_add_epi8(line_feeds_of(b0), line_feeds_of(b1)),
                                            _mm_add_epi8(line_feeds_of(b2), line_feeds_of(b3))));
      p += kStepBytes;
      if (++steps == kStepsBeforeSum) {
        feeds += sum_lanes(counts);
        counts = _mm_setzero_si128();
        steps = 0;
      }
    }
    if (end - p < kStepBytes) break;
    for (const unsigned char* const step_end = p + kStepBytes; p < step_end; ++p) {
      if (code(*p)) {
        *line_feeds += feeds + sum_lanes(counts);
        return p;
      }
      if (*p == kLineFeed) ++feeds;
    }
  }
  feeds += sum_lanes(counts);
#endif
  for (; p < end && !code(*p); ++p) {
    if (*p == kLineFeed) ++feeds;
  }
  *line_feeds += feeds;
  return p;
}

int64_t count_line_feeds(const unsigned char* p, const unsigned char* end) {
  int64_t feeds = 0;
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLineFeed));
  __m128i counts = _mm_setzero_si128();
  int blocks = 0;
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, line_feed));
    p += 16;
    if (++blocks == kBlocksBeforeSum) {
      feeds += sum_lanes(counts);
      counts = _mm_setzero_si128();
      blocks = 0;
    }
  }
  feeds += sum_lanes(counts);
#endif
  return feeds + std::count(p, end, kLineFeed);
}

}  // namespace

void FormCount::feed(std::string_view bytes) {
  if (bytes.empty()) return;
  fed_ = true;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  if (!printing_forms_) {
    int64_t feeds = 0;
    const unsigned char* const code = find_code(p, end, &feeds);
    feed_plain(p, code, feeds);
    if (code == end) return;
    start_forms_printer();
    p = code;
  }
  line_feeds_ += count_line_feeds(p, end);
  forms_.feed(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)));
}

// Plain text holding `line_feeds` line feeds. Its runs of text between line ends are looked at
// from the last on, until one that puts a character on the carriage: the line it lies on is
// the last printed so far. The first run goes on from the column where the text before left
// the head; every other one starts at the left end.
void FormCount::feed_plain(const unsigned char* begin, const unsigned char* end,
                           int64_t line_feeds) {
  line_feeds_ += line_feeds;
  int64_t line = line_feeds_;
  int64_t column_at_end = -1;
  for (const unsigned char* run_end = end;;) {
    const unsigned char* run = run_end;
    while (run > begin && !line_end(run[-1])) --run;
    int64_t column = run == begin ? column_ : 0;
    bool printed = false;
    for (const unsigned char* b = run; b < run_end; ++b) {
      if (!text(*b)) continue;
      if (*b != kSpace && column < kCarriageCharacters) printed = true;
      ++column;
    }
    if (column_at_end < 0) column_at_end = column;
    if (printed) {
      last_printed_line_ = line;
      break;
    }
    if (run == begin) break;
    run_end = run - 1;
    if (*run_end == kLineFeed) --line;
  }
  column_ = column_at_end;
}

// The forms printer, brought to where the plain text left the paper. Only the form that holds
// the last character printed tells how many forms count (the blank forms before it count, the
// ones after it only when something is printed later), so the forms printer is fed the forms
// before that one, a character on it, the forms after it, then the line feeds and spaces down
// and across to the head.
void FormCount::start_forms_printer() {
  printing_forms_ = true;
  std::string paper;
  int64_t form = 0;
  if (last_printed_line_ >= 0) {
    form = last_printed_line_ / kLinesAForm;
    paper.append(static_cast<size_t>(form), static_cast<char>(kFormFeed));
    paper += 'X';
    paper += static_cast<char>(kReturn);
  }
  paper.append(static_cast<size_t>(line_feeds_ / kLinesAForm - form), static_cast<char>(kFormFeed));
  paper.append(static_cast<size_t>(line_feeds_ % kLinesAForm), static_cast<char>(kLineFeed));
  paper.append(static_cast<size_t>(column_), static_cast<char>(kSpace));
  forms_.feed(paper);
}

int64_t FormCount::finish() {
  if (printing_forms_) {
    forms_.finish();
    return pages_.pages;
  }
  if (!fed_) return 0;
  // Bytes with nothing printed are one blank form.
  return last_printed_line_ < 0 ? 1 : last_printed_line_ / kLinesAForm + 1;
}

}  // namespace tv
