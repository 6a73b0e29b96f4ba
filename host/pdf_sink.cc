#include "host/pdf_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/error.h"
#include "host/interrupt.h"

namespace tv {
namespace {

// The PDF leaves for the disk in large pieces.
constexpr size_t kPdfBuffer = size_t{1} << 20;
// How many fresh names the finished PDF tries before giving up, should other files hold them.
constexpr int kNameTries = 100;
constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The folder part of `path` with its slash ("" for the current folder) and the name part.
std::pair<std::string, std::string> split_path(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

[[noreturn]] void fail_write(const std::string& target, int err) {
  throw HostError("cannot write the PDF " + target + ": " + std::strerror(err));
}

[[noreturn]] void fail_to_place(const std::string& target, int err) {
  throw HostError("cannot put the PDF in place as " + target + ": " + std::strerror(err));
}

// ".NAME." and six letters that differ from try to try and from process to process.
std::string fresh_temp_name(const std::string& target, int attempt) {
  const auto [folder, name] = split_path(target);
  uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(::getpid()) << 32) ^
               (static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15u);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  x ^= x >> 31;
  std::string temp = folder + "." + name + ".";
  for (int i = 0; i < 6; ++i) {
    temp += kNameLetters[x % (sizeof kNameLetters - 1)];
    x /= sizeof kNameLetters - 1;
  }
  return temp;
}

std::string descriptor_link(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in the folder of `target`, which the kernel drops when its last descriptor
// closes: -1 where the folder's file system cannot make one, or where it could not be named
// later (no /proc to name it through).
int open_unnamed(const std::string& target) {
  const std::string folder = split_path(target).first;
  const int fd = again_if_interrupted([&] {
    return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  });
  if (fd < 0) {
    // A file system or a kernel without unnamed files; other failures are the folder's own.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
    fail_write(target, errno);
  }
  if (::access(descriptor_link(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void refuse_pdf_target(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
  throw HostError("cannot write the PDF " + path + ": " +
                  (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file"));
}

// The temporary file the PDF is written to before it takes FILE's place: unnamed while it is
// written, where the file system allows, so that not even a killed run leaves it behind.
class PdfSink::TempFile : public ByteSink {
 public:
  explicit TempFile(std::string target)
      : target_(std::move(target)), buffer_(std::make_unique_for_overwrite<char[]>(kPdfBuffer)) {
    int fd = open_unnamed(target_);
    if (fd < 0) fd = open_named();
    file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) {
      const int err = errno;
      ::close(fd);
      drop_name();
      fail_write(target_, err);
    }
    // The stream's own buffer would be a few kilobytes, whatever size it is asked for.
    std::setvbuf(file_, buffer_.get(), _IOFBF, kPdfBuffer);
  }
  ~TempFile() override {
    if (file_ != nullptr) std::fclose(file_);
    drop_name();
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
  }
  // Everything on the disk.
  void finish() {
    if (std::fflush(file_) != 0 ||
        again_if_interrupted([&] { return ::fsync(::fileno(file_)); }) != 0) {
      fail(errno);
    }
  }
  // Gives the finished file a name beside FILE, closes it and renames it over FILE.
  void put_in_place() {
    if (name_.empty()) link_unnamed();
    FILE* const file = std::exchange(file_, nullptr);
    if (std::fclose(file) != 0) fail(errno);
    if (again_if_interrupted([&] { return ::rename(name_.c_str(), target_.c_str()); }) != 0) {
      fail_to_place(target_, errno);
    }
    name_.clear();
  }

 private:
  // A named ".FILE.XXXXXX" made with the permissions of any new file: the fallback.
  int open_named() {
    const auto [folder, name] = split_path(target_);
    std::string temp = folder + "." + name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) fail_write(target_, errno);
    name_ = std::move(temp);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) {
      const int err = errno;
      ::close(fd);
      ::unlink(name_.c_str());
      name_.clear();
      fail_write(target_, err);
    }
    return fd;
  }

  // The unnamed file gets a fresh name of its own, through the link /proc keeps to it.
  void link_unnamed() {
    const std::string link = descriptor_link(::fileno(file_));
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
      std::string temp = fresh_temp_name(target_, attempt);
      if (again_if_interrupted([&] {
            return ::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
          }) == 0) {
        name_ = std::move(temp);
        return;
      }
      if (errno != EEXIST) fail_to_place(target_, errno);
    }
    fail_to_place(target_, EEXIST);
  }

  [[noreturn]] void fail(int err) const { fail_write(target_, err); }

  void drop_name() {
    if (!name_.empty()) ::unlink(name_.c_str());
    name_.clear();
  }

  const std::string target_;
  const std::unique_ptr<char[]> buffer_;  // outlives the stream: declared before it
  FILE* file_ = nullptr;
  std::string name_;  // the file's name while it has one, removed when it is dropped
};

PdfSink::PdfSink(std::string path, PdfLook look) : path_(std::move(path)), look_(look) {}

PdfSink::~PdfSink() {
  drop();
}

void PdfSink::open() {
  if (path_.empty()) {
    throw HostError("the printer target \"" + std::string(kPdfTargetPrefix) + "\" names no file");
  }
  refuse_pdf_target(path_);
  file_ = std::make_unique<TempFile>(path_);
  try {
    renderer_ = std::make_unique<PdfRenderer>(*file_, look_);
  } catch (const HostError&) {
    drop();
    throw;
  }
  printer_ = std::make_unique<FormsPrinter>(*renderer_);
}

void PdfSink::write(std::string_view bytes) {
  throw_if_interrupted();
  if (bytes.empty()) return;
  if (!opened()) open();
  printer_->feed(bytes);
}

void PdfSink::finish() {
  if (!opened()) return;
  try {
    printer_->finish();
    renderer_->describe(info_);
    renderer_->finish();
    file_->finish();
    // The name may have become a device or a folder while the report was printed.
    refuse_pdf_target(path_);
    file_->put_in_place();
  } catch (const HostError&) {
    drop();
    throw;
  }
  drop();
}

void PdfSink::close(bool whole) {
  if (whole) {
    finish();
  } else {
    discard();
  }
}

void PdfSink::discard() {
  drop();
}

void PdfSink::drop() {
  printer_.reset();
  renderer_.reset();
  file_.reset();
}

}  // namespace tv
