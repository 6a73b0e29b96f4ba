#include "host/one_file_outputs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"

namespace tv {
namespace {

constexpr std::string_view kGiveEachItsOwnFile = ": give each its own file";

// Where a path's file stands: its folder as the kernel resolves it (the folder as written when
// it does not exist) and its last name.
struct Place {
  std::string folder;
  std::string name;
  bool operator==(const Place&) const = default;
};

// The folder part of `path` as written, with its slash; "" for the current folder.
std::string written_folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Place place_of(const std::string& path) {
  std::string folder = written_folder(path);
  std::string name = path.substr(folder.size());
  const std::unique_ptr<char, decltype(&std::free)> real(
      ::realpath(folder.empty() ? "." : folder.c_str(), nullptr), &std::free);
  if (real) folder = real.get();
  return {std::move(folder), std::move(name)};
}

// The places of `path` and of every path its links lead to.
std::vector<Place> places_on_the_way(const std::string& path) {
  std::vector<Place> places;
  if (path.empty()) return places;
  for (const std::string& hop : paths_through_links(path)) places.push_back(place_of(hop));
  return places;
}

struct DerivedFile {
  std::string path;  // as the target would name it
  FileIdentity identity;
};

// The existing files of the names `target` derives, in its folder (through their links).
std::vector<DerivedFile> derived_files(const OutputTarget& target) {
  std::vector<DerivedFile> found;
  const std::string folder = written_folder(target.path);
  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.empty() ? "." : folder.c_str()));
  // A folder that cannot be listed holds nothing the export could find either: the export
  // says so itself.
  if (!dir) return found;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    if (!target.derives(entry->d_name)) continue;
    const std::string path = folder + entry->d_name;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      found.push_back({path, identity_of(st)});
    } else if (errno != ENOENT && errno != ENOTDIR) {
      throw HostError("cannot check whether " + path +
                      " is another output's file: " + std::strerror(errno));
    }
  }
  if (errno != 0) {
    throw HostError("cannot read the folder of " + target.what + ": " + std::strerror(errno));
  }
  return found;
}

[[noreturn]] void refuse(const OutputTarget& target, const std::string& derived,
                         const OutputTarget& other) {
  throw HostError(target.what + (derived.empty() ? " is" : " may write " + derived + ",") +
                  " the same file as " + other.what + std::string(kGiveEachItsOwnFile));
}

}  // namespace

void refuse_one_file_outputs(const OutputTarget& target, const std::vector<OutputTarget>& others) {
  const std::vector<Place> ours = places_on_the_way(target.path);
  const std::optional<FileIdentity> our_file = target_identity(target);
  const bool derives = target.derives && !ours.empty();
  const std::vector<DerivedFile> derived =
      derives ? derived_files(target) : std::vector<DerivedFile>();
  for (const OutputTarget& other : others) {
    for (const Place& theirs : places_on_the_way(other.path)) {
      if (std::find(ours.begin(), ours.end(), theirs) != ours.end()) refuse(target, "", other);
      if (derives && theirs.folder == ours.front().folder && target.derives(theirs.name)) {
        refuse(target, written_folder(target.path) + theirs.name, other);
      }
    }
    const std::optional<FileIdentity> their_file = target_identity(other);
    if (!their_file) continue;
    if (our_file == their_file) refuse(target, "", other);
    for (const DerivedFile& file : derived) {
      if (file.identity == *their_file) refuse(target, file.path, other);
    }
  }
}

}  // namespace tv
