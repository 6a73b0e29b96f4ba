#include "framework/output.h"

#include <algorithm>

#include "base/error.h"

namespace tv {

namespace {

constexpr std::string_view kLineEnd = LineCursor::kLineEnd;
constexpr std::string_view kBadTabCode = "TL";

// The "," separator moves to the next print zone: columns 20, 40, 60, ...
constexpr int kZoneWidth = 20;
constexpr int kHighestTab = 255;

// Every run of spaces a tab or a zone can ask for, so that it is sent without being built.
constexpr std::string_view kSpaces =
    "                                                                                "
    "                                                                                "
    "                                                                                "
    "                                                                                ";
static_assert(kSpaces.size() >= kHighestTab);

std::string_view spaces(int count) {
  return kSpaces.substr(0, static_cast<size_t>(count));
}

}  // namespace

void Output::send(std::string_view bytes) {
  if (bytes.empty()) return;
  current().write(bytes);
  column_ += static_cast<int>(bytes.size());
}

void Output::text(std::string_view s) {
  send(s);
}

void Output::number(const Number& n) {
  // The plain text fits the short-string room of a string: appending the space allocates
  // nothing.
  std::string text = n.plain_text();
  text.push_back(' ');
  send(text);
}

void Output::number_last(const Number& n) {
  send(n.plain_text());
}

void Output::zone() {
  const int remainder = column_ % kZoneWidth;
  if (remainder == 0) return;
  send(spaces(kZoneWidth - remainder));
}

void Output::tab(int n) {
  if (n < 1 || n > kHighestTab) raise_error(kBadTabCode);
  if (column_ == n) return;
  if (column_ < n) {
    send(spaces(n - column_));
    return;
  }
  // Past the tab stop: the rest goes on a new line, so the line end and the spaces leave
  // together.
  scratch_.assign(kLineEnd);
  scratch_.append(static_cast<size_t>(n - 1), ' ');
  current().write(scratch_);
  column_ = n;
}

void Output::end_line() {
  current().write(kLineEnd);
  column_ = 1;
}

void Output::line(std::string_view s) {
  scratch_.assign(s);
  scratch_.append(kLineEnd);
  current().write(scratch_);
  column_ = 1;
}

void Output::masked(const EditMask& mask, std::initializer_list<MaskItem> items,
                    bool stay_on_line) {
  masked(mask, items.begin(), items.size(), stay_on_line);
}

char* Output::line_buffer(size_t room) {
  if (room > line_room_) {
    line_room_ = std::max(room, 2 * line_room_);
    line_ = std::make_unique_for_overwrite<char[]>(line_room_);
  }
  return line_.get();
}

void Output::masked(const EditMask& mask, const MaskItem* items, size_t count, bool stay_on_line) {
  // A report line is laid out in the one reused buffer and leaves in one write.
  char* const start = line_buffer(mask.room_for(items, count) + kLineEnd.size());
  char* end = mask.format_into(items, count, start);
  if (stay_on_line) {
    send(std::string_view(start, static_cast<size_t>(end - start)));
    return;
  }
  end = std::copy(kLineEnd.begin(), kLineEnd.end(), end);
  current().write(std::string_view(start, static_cast<size_t>(end - start)));
  column_ = 1;
}

void Output::commit(const LineCursor& line) {
  current().commit(static_cast<size_t>(line.end() - room_));
  column_ = line.column();
}

void LineCursor::number(const Number& n) {
  number_last(n);
  *at_++ = ' ';
  ++column_;
}

void LineCursor::number_last(const Number& n) {
  char* const end = n.plain_text_into(at_);
  column_ += static_cast<int>(end - at_);
  at_ = end;
}

void LineCursor::tab(int n) {
  if (n < 1 || n > kHighestTab) raise_error(kBadTabCode);
  if (column_ < n) {
    at_ = std::fill_n(at_, n - column_, ' ');
  } else if (column_ > n) {
    at_ = std::copy(kLineEnd.begin(), kLineEnd.end(), at_);
    at_ = std::fill_n(at_, n - 1, ' ');
  }
  column_ = n;
}

void LineCursor::end_line() {
  at_ = std::copy(kLineEnd.begin(), kLineEnd.end(), at_);
  column_ = 1;
}

void LineCursor::masked(const EditMask& mask, const MaskItem* items, size_t count) {
  at_ = mask.format_into(items, count, at_);
  end_line();
}

void Output::select_console() {
  if (device_ == Device::kConsole) return;
  if (column_ != 1) end_line();
  device_ = Device::kConsole;
}

void Output::select_printer() {
  if (device_ == Device::kPrinter) return;
  if (column_ != 1) end_line();
  device_ = Device::kPrinter;
}

void Output::flush() {
  console_.flush();
  printer_.flush();
}

}  // namespace tv
