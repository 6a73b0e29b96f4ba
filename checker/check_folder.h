#ifndef TALLYVANE_CHECKER_CHECK_FOLDER_H_
#define TALLYVANE_CHECKER_CHECK_FOLDER_H_

// The books' folder as `tvbooks check` reads it: its names looked up as the programs look them
// up, each found in constant time, and every file opened read-only, never in a way that waits.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "host/file_system.h"

namespace tv::books {

// A name of the folder that leads to something other than a file: a folder, a FIFO, a
// device. The programs pass it over as if it were not there. what() says what it is.
class NotAFile : public HostError {
 public:
  using HostError::HostError;
};

// The folder's names by the name the programs ask for (in capitals): those that match it
// without regard to case, the exact one first, then in byte order, as the programs try them.
class FolderNames {
 public:
  explicit FolderNames(const std::vector<std::string>& names);

  // The folder's names for `name`, in the order the programs try them; empty when none.
  const std::vector<std::string>& matches(const std::string& name) const;
  bool has(const std::string& name) const { return !matches(name).empty(); }
  // The name the findings give the file the programs call `name`: the first they try.
  std::string shown(const std::string& name) const;

 private:
  std::unordered_map<std::string, std::vector<std::string>> by_upper_;
};

// The folder `dir` holding `names` as the current drive. open() takes the first of the names
// that match the name asked for that is a file, as the programs do; nullptr when none matches.
// A name that leads to a folder, a FIFO or a device is never opened: when no match is a file,
// NotAFile says what the first is. A match that cannot be reached or opened throws HostError
// "cannot be read: REASON" (no permission, a loop of symbolic links).
class FolderFileSystem : public FileSystem {
 public:
  FolderFileSystem(const std::string& dir, const std::vector<std::string>& names);
  std::unique_ptr<RandomAccessFile> open(std::string_view dos_name) override;

 private:
  const std::string dir_;
  const FolderNames names_;
  HostFileSystem host_;
};

}  // namespace tv::books

#endif  // TALLYVANE_CHECKER_CHECK_FOLDER_H_
