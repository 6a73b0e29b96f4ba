#ifndef TALLYVANE_HOST_BYTE_SINK_H_
#define TALLYVANE_HOST_BYTE_SINK_H_

#include <string>
#include <string_view>

namespace tv {

// What a printed document says about itself where its target keeps such things (the document
// properties of a PDF), in the PC character set like every byte the printer gets. Empty fields
// are left out.
struct DocumentInfo {
  std::string title;     // the report's title
  std::string subject;   // its run date and books
  std::string creator;   // the program and its release
  std::string run_date;  // "Run Date: 12/31/86", for a page's footer
  std::string books;     // "system ID AB, year 86", for a page's header
};

// Where a device's bytes go: the screen's teletype or the printer.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() {}
  // What the document is, for a target that keeps it with the document; others ignore it.
  virtual void describe(const DocumentInfo& info) { static_cast<void>(info); }
};

// Keeps the bytes written until they are taken: a line laid out in full before it leaves for
// its device in one write.
class BufferSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

}  // namespace tv

#endif  // TALLYVANE_HOST_BYTE_SINK_H_
