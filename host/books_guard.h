#ifndef TALLYVANE_HOST_BOOKS_GUARD_H_
#define TALLYVANE_HOST_BOOKS_GUARD_H_

// The guard of the books: the printer and the screen snapshots never write into a data file.
// The host does not know the books' names: which names are the books' is a test it is handed.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace tv {

// A file of the host as the kernel knows it: two names (links) of one file have the same.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `st` describes.
FileIdentity identity_of(const struct stat& st);

// An output of the run that may write into a file: the printer or the screen snapshots.
struct OutputTarget {
  std::string what;  // for messages: "the printer file out.prn"
  std::string path;  // the file it writes, or empty when it writes none of its own
  // The descriptor it writes on while open, or -1; standard output counts too.
  std::function<int()> descriptor;
};

// True when a bare file name (no folder) is one the books use for a data file.
using BooksNameTest = std::function<bool(std::string_view bare_name)>;

// Throws HostError, naming the target and the data file, when an output target is, or
// reaches through links, a data file of the books: a file of a books name (every name on the
// way through symbolic links counts), or the same file as any existing file of a books name in
// the current directory or a mapped drive's directory. A books name with no file there yet is
// refused as "a name the books use", never called a data file. Called before anything is
// written.
void refuse_books_targets(const std::vector<OutputTarget>& targets,
                          const std::array<std::string, 8>& drives,
                          const BooksNameTest& is_books_name);

// `path` and, when it is a symbolic link, each path its links lead to in turn, the last one
// whether it exists yet or not (a printer file is created on first use). Throws HostError when
// a link cannot be read.
std::vector<std::string> paths_through_links(const std::string& path);

// The identity of what the target writes now: its open descriptor, else its file if it exists.
// Throws HostError when the host cannot tell.
std::optional<FileIdentity> target_identity(const OutputTarget& target);

// Throws the HostError that says `target` is the data file `books_file` of the books.
[[noreturn]] void refuse_books_target(const OutputTarget& target, const std::string& books_file);

}  // namespace tv

#endif  // TALLYVANE_HOST_BOOKS_GUARD_H_
