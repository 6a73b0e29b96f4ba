#ifndef TALLYVANE_FRAMEWORK_HOST_BYTE_SINK_H_
#define TALLYVANE_FRAMEWORK_HOST_BYTE_SINK_H_

#include <string>
#include <string_view>

namespace tv {

// Where a device's bytes go: the screen's teletype or the printer.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() {}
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

#endif  // TALLYVANE_FRAMEWORK_HOST_BYTE_SINK_H_
