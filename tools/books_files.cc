#include "tools/books_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "base/text.h"

namespace tv::books {
namespace {

// Files are built in memory up to this many bytes and then written in one piece.
constexpr size_t kChunkBytes = size_t{8} << 20;
// Temporary names tried before giving up (left behind by runs that were killed).
constexpr int kTemporaryAttempts = 100;

std::string join_path(const std::string& dir, std::string_view name) {
  return (std::filesystem::path(dir) / std::filesystem::path(std::string(name))).string();
}

}  // namespace

void refuse_existing(const std::string& dir, const std::vector<std::string>& names,
                     Existing existing) {
  if (existing == Existing::kReplace) return;
  std::error_code ec;
  std::map<std::string, std::string> in_folder;  // upper-cased name -> the name in the folder
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string found = entry.path().filename().string();
    in_folder.emplace(upper_case(found), found);
  }
  for (const std::string& name : names) {
    const auto at = in_folder.find(upper_case(name));
    if (at == in_folder.end()) continue;
    throw BooksExist(join_path(dir, at->second) +
                     " already exists: nothing written (--force replaces the files)");
  }
}

BooksFileWriter::BooksFileWriter(const std::string& dir, std::string_view name)
    : path_(join_path(dir, name)) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw WriteError("cannot create directory " + dir + ": " + ec.message());
  // Hidden, and of no books name, so that no program takes it for books while it is written;
  // created new (never one already there), with the permissions the folder's files get.
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kTemporaryAttempts; ++attempt) {
    // Appended piece by piece: g++ 12 at -O3 misjudges the temporaries of one long sum
    // (-Wrestrict).
    std::string hidden(1, '.');
    hidden.append(name).append(1, '.').append(std::to_string(::getpid()));
    hidden.append(1, '-').append(std::to_string(attempt)).append(".tmp");
    temporary_ = join_path(dir, hidden);
    fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw WriteError("cannot create " + path_ + ": " + std::strerror(errno));
  file_.reset(::fdopen(fd, "wb"));
  if (!file_) {
    ::close(fd);
    std::remove(temporary_.c_str());
    throw WriteError("cannot create " + path_ + ": " + std::strerror(errno));
  }
  buffer_.reserve(kChunkBytes + 4096);
}

BooksFileWriter::~BooksFileWriter() {
  if (file_) {
    file_.reset();
    std::remove(temporary_.c_str());
  }
}

void BooksFileWriter::append(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kChunkBytes) flush();
}

void BooksFileWriter::finish() {
  flush();
  std::FILE* f = file_.release();
  const bool closed = std::fclose(f) == 0;
  const std::string reason = std::strerror(errno);
  if (!closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const std::string why = closed ? std::strerror(errno) : reason;
    std::remove(temporary_.c_str());
    throw WriteError("cannot write " + path_ + ": " + why);
  }
}

void BooksFileWriter::flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size()) {
    throw WriteError("cannot write " + path_ + ": " + std::strerror(errno));
  }
  buffer_.clear();
}

}  // namespace tv::books
