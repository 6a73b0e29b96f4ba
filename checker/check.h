#ifndef TALLYVANE_CHECKER_CHECK_H_
#define TALLYVANE_CHECKER_CHECK_H_

// `tvbooks check`: examines a folder's books before month-end, every file a report reads, and
// says what a report would do with each fault found. It only reads: every file is opened
// read-only through the programs' own file system and reader, never written or locked.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "checker/check_folder.h"
#include "checker/check_report.h"
#include "host/file_system.h"
#include "host/settings.h"

namespace tv::books {

// One system's books of one year: the Control file, the Master file and the months'
// transaction files named with them.
struct BooksSet {
  std::string year_text;  // two digits
  std::string system_id;  // two characters, upper case
  auto operator<=>(const BooksSet&) const = default;
};

// The sets that a folder's file names `names` hold: the year and system ID of every Control,
// Master or transaction file name, without regard to case, in order, each once.
std::vector<BooksSet> books_sets_in(const std::vector<std::string>& names);

struct CheckOptions;

// The sets of `names` that the options' system ID and year leave in.
std::vector<BooksSet> selected_sets(const std::vector<std::string>& names,
                                    const CheckOptions& options);
// When the options name a system ID or a year and no set of `names` matches them: "no books of
// system ZZ, year 87 in DIR (found: AB 86)", to end the check before anything is read.
std::optional<std::string> nothing_selected(const std::vector<std::string>& names,
                                            const CheckOptions& options, std::string_view dir);

struct CheckOptions {
  std::optional<std::string> system_id;  // only this system (any case)
  std::optional<std::string> year_text;  // only this year
  int password_addend = kDefaultPasswordAddend;
  // Why the programs refuse the folder's settings file (then the addend is the default one);
  // empty when they take it or there is none.
  std::string settings_refused;
};

// The settings file the programs read in the books' folder, the name its finding stands under.
inline constexpr std::string_view kFolderSettingsFile = "tallyvane.cfg";

// Checks the books in `files`: the parameter record, the password file, then for every set in
// `names` (the folder's file names, also the names the findings show) that the options leave
// in: the Control file, the Master file and the transaction files, and the files a report of
// the set would look for and not find. A file is looked up as the programs look it up: its
// name exactly, then the names in `names` that match it without regard to case, in order;
// `files` opens each by the name given, nullptr when there is none, and throws NotAFile for a
// name that is no file. A file that cannot be opened or read (HostError) is a finding of its
// own, and the other files are checked all the same. Never throws for anything the books or
// the folder hold.
CheckReport check_books(FileSystem& files, const std::vector<std::string>& names,
                        const CheckOptions& options);

}  // namespace tv::books

#endif  // TALLYVANE_CHECKER_CHECK_H_
