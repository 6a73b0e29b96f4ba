#ifndef TALLYVANE_BOOKS_BUILDER_BOOKS_FILES_H_
#define TALLYVANE_BOOKS_BUILDER_BOOKS_FILES_H_

// How the books tool puts files into a folder: never over existing books unless asked to, and
// never as a half-written file.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/temp_file.h"

namespace tv::books {

// Failure to create or write a file; the message names the path and the reason.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file the tool would write is already there and replacing was not asked for.
class BooksExist : public WriteError {
 public:
  using WriteError::WriteError;
};

// What to do with a file of the same name already in the folder.
enum class Existing { kReplace, kRefuse };

// With kRefuse, throws BooksExist naming the first of `names` that `dir` already holds, its
// name matched without regard to case (the programs would find either); nothing is written.
void refuse_existing(const std::string& dir, const std::vector<std::string>& names,
                     Existing existing);

// Files written into one folder `dir` (created with its parents when missing) and put in place
// together when all are whole. Each is written to a file without a name in the folder, which
// vanishes with the process however it ends (even killed), flushed to the disk, then given its
// name over a file of that name; the folder is flushed after the renames. A failure before
// finish(), or a run cut short, leaves the folder as it was and nothing beside its files.
// Every failure throws WriteError naming the file and the reason.
class BooksFolderWriter {
 public:
  explicit BooksFolderWriter(std::string dir);
  BooksFolderWriter(const BooksFolderWriter&) = delete;
  BooksFolderWriter& operator=(const BooksFolderWriter&) = delete;

  // Starts the file `name`; what is appended goes to it.
  void begin(std::string_view name);
  void append(std::string_view bytes);
  // A file of `bytes` whole: begin(name), then append(bytes).
  void add(std::string_view name, std::string_view bytes);
  // Puts every file begun in place.
  void finish();

 private:
  const std::string dir_;
  std::vector<std::unique_ptr<TempFile>> files_;
};

}  // namespace tv::books

#endif  // TALLYVANE_BOOKS_BUILDER_BOOKS_FILES_H_
