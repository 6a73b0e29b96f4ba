#include "host/one_file_outputs.h"

#include <algorithm>
#include <cstdlib>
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

[[noreturn]] void refuse(const OutputTarget& target, const OutputTarget& other) {
  throw HostError(target.what + " is the same file as " + other.what +
                  std::string(kGiveEachItsOwnFile));
}

}  // namespace

void refuse_one_file_outputs(const OutputTarget& target, const std::vector<OutputTarget>& others) {
  const std::vector<Place> ours = places_on_the_way(target.path);
  const std::optional<FileIdentity> our_file = target_identity(target);
  for (const OutputTarget& other : others) {
    for (const Place& theirs : places_on_the_way(other.path)) {
      if (std::find(ours.begin(), ours.end(), theirs) != ours.end()) refuse(target, other);
    }
    const std::optional<FileIdentity> their_file = target_identity(other);
    if (their_file && our_file == their_file) refuse(target, other);
  }
}

}  // namespace tv
