#ifndef TALLYVANE_TESTS_SUPPORT_FAULT_INJECTION_H_
#define TALLYVANE_TESTS_SUPPORT_FAULT_INJECTION_H_

// A host that fails on purpose. fault_injection.cc is linked only into the test copies of the
// programs (spread12_faulty, spread3_faulty, transprt_faulty) with the linker's --wrap for every
// C library call through which the host reaches the books, the printer and the terminal: each
// such call is counted, and the Nth call of a chosen kind fails with that kind instead of
// running. The programs the users get never hold it.
//
// The plan comes from the environment, read once when the program starts:
//   TV_FAULT_KIND        eio, enospc, eintr or short (no plan: nothing fails, calls are counted)
//   TV_FAULT_AT          N: the Nth call that can fail that way fails (1 is the first)
//   TV_FAULT_COUNT_FILE  a file that gets, when the program ends, one line per kind: the kind's
//                        name and how many calls could have failed that way; then, when a call
//                        was failed, the line "struck CALL"
//
// A kind applies only where the C library can really give it: ENOSPC where bytes, names or
// inodes are stored; EINTR on calls that may wait (an open without O_NONBLOCK, read, write, a
// blocking flock, waitpid, poll) and on close, which has closed the descriptor all the same; a
// short count on read and write calls asked for two bytes or more (half of them go). EIO applies to
// every counted call.

#include <array>
#include <string_view>

namespace tv::test {

inline constexpr const char* kFaultKindVariable = "TV_FAULT_KIND";
inline constexpr const char* kFaultAtVariable = "TV_FAULT_AT";
inline constexpr const char* kFaultCountFileVariable = "TV_FAULT_COUNT_FILE";

inline constexpr std::array<std::string_view, 4> kFaultKinds = {"eio", "enospc", "eintr", "short"};
inline constexpr std::string_view kStruckLine = "struck ";

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_FAULT_INJECTION_H_
