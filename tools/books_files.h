#ifndef TALLYVANE_TOOLS_BOOKS_FILES_H_
#define TALLYVANE_TOOLS_BOOKS_FILES_H_

// How the books tool puts files into a folder: never over existing books unless asked to, and
// never as a half-written file. Each file is written to a temporary file beside it and renamed
// into place when whole, so a failure leaves the folder as it was.

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// A file being written in large chunks into a temporary file beside `dir`/`name` (created with
// its parents when missing); finish() renames it into place, replacing a file of that name.
// Dropped unfinished, or failing, it removes the temporary file: the folder keeps what it had.
class BooksFileWriter {
 public:
  BooksFileWriter(const std::string& dir, std::string_view name);
  BooksFileWriter(const BooksFileWriter&) = delete;
  BooksFileWriter& operator=(const BooksFileWriter&) = delete;
  ~BooksFileWriter();

  void append(std::string_view bytes);  // throws WriteError
  void finish();                        // throws WriteError

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void flush();

  const std::string path_;
  std::string temporary_;
  std::unique_ptr<std::FILE, Closer> file_;
  std::string buffer_;
};

}  // namespace tv::books

#endif  // TALLYVANE_TOOLS_BOOKS_FILES_H_
