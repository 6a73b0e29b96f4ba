#ifndef TALLYVANE_FRAMEWORK_PASSWORD_H_
#define TALLYVANE_FRAMEWORK_PASSWORD_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/error_trap.h"
#include "framework/named_question.h"
#include "framework/run_state.h"

namespace tv {

// The step the trap reports when a password record cannot be read (named by the books
// tool's check too).
inline constexpr int kStepReadPasswords = 410;
// The step that writes a changed password into its record (named by the check too).
inline constexpr int kStepWritePassword = 440;
// The gate reads the password file's first records only: a user after them never gets in.
inline constexpr int kMostPasswordRecords = 100;
// A password entry is this many keystrokes, each small letter made a capital; an entry of this
// word opens the password change instead of the gate.
inline constexpr size_t kPasswordEntryLength = 5;
inline constexpr std::string_view kRenewEntry = "RENEW";

// The password gate: goes on with run.system_id confirmed, or ends the job abnormally.
[[nodiscard]] JobEnd password_gate(Run& run);

// Five raw keystrokes, upper-cased ("Enter password" printed first), for `question` when the
// entry answers the named password question (null: the password change's entries).
std::string read_password_entry(Run& run, NamedQuestion* question = nullptr);

std::string scramble_password(std::string_view clear, int addend);
std::string unscramble_password(std::string_view stored, int addend);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_PASSWORD_H_
