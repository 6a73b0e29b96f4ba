#include "books_builder/books_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "host/interrupt.h"

namespace tv::books {
namespace {

// How a books file is named in messages: "cannot write the books file DIR/NAME: REASON".
constexpr const char* kWhat = "the books file";

std::string join_path(const std::string& dir, std::string_view name) {
  return (std::filesystem::path(dir) / std::filesystem::path(std::string(name))).string();
}

// Runs `step`, a failure of the host's files taken as the books tool's own.
template <typename Step>
void as_write_error(Step step) {
  try {
    step();
  } catch (const HostError& e) {
    throw WriteError(e.what());
  }
}

// The folder's entries, the names just given, reach the disk. A file system that cannot flush
// a folder (EINVAL) has nothing to flush.
void flush_folder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw WriteError("cannot flush the folder " + dir + ": " + std::strerror(errno));
  const int synced = again_if_interrupted([fd] { return ::fsync(fd); });
  const int err = errno;
  ::close(fd);
  if (synced != 0 && err != EINVAL) {
    throw WriteError("cannot flush the folder " + dir + ": " + std::strerror(err));
  }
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

BooksFolderWriter::BooksFolderWriter(std::string dir) : dir_(std::move(dir)) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) throw WriteError("cannot create directory " + dir_ + ": " + ec.message());
}

void BooksFolderWriter::begin(std::string_view name) {
  as_write_error(
      [&] { files_.push_back(std::make_unique<TempFile>(join_path(dir_, name), kWhat)); });
}

void BooksFolderWriter::append(std::string_view bytes) {
  as_write_error([&] { files_.back()->write(bytes); });
}

void BooksFolderWriter::add(std::string_view name, std::string_view bytes) {
  begin(name);
  append(bytes);
}

void BooksFolderWriter::finish() {
  as_write_error([&] {
    for (const auto& file : files_) file->finish();
    for (const auto& file : files_) file->put_in_place();
  });
  files_.clear();
  flush_folder(dir_);
}

}  // namespace tv::books
