#ifndef TALLYVANE_HOST_BYTE_SINK_H_
#define TALLYVANE_HOST_BYTE_SINK_H_

#include <cstddef>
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
  // Room for up to `size` bytes in the sink's own buffer, for a caller to lay its bytes out in
  // place of building them and writing a copy; nullptr when the sink has no such room to give
  // now, and then the bytes are written as usual. The room is handed back by commit() before
  // anything else reaches the sink.
  virtual char* room(size_t size) {
    static_cast<void>(size);
    return nullptr;
  }
  // The first `used` bytes of the last room are the sink's next bytes, as if written.
  virtual void commit(size_t used) { static_cast<void>(used); }
  // What the document is, for a target that keeps it with the document; others ignore it.
  virtual void describe(const DocumentInfo& info) { static_cast<void>(info); }
};

// Keeps the bytes written until they are taken: a line laid out in full before it leaves for
// its device in one write.
class BufferSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  // The room is a buffer of its own, so that one never committed leaves nothing behind.
  char* room(size_t size) override {
    room_.resize(size);
    return room_.data();
  }
  void commit(size_t used) override { bytes_.append(room_, 0, used); }
  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
  std::string room_;
};

}  // namespace tv

#endif  // TALLYVANE_HOST_BYTE_SINK_H_
