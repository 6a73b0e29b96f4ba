#ifndef TALLYVANE_FRAMEWORK_PASSWORD_H_
#define TALLYVANE_FRAMEWORK_PASSWORD_H_

#include <string>
#include <string_view>

#include "framework/error_trap.h"
#include "framework/run_state.h"

namespace tv {

// The password gate: goes on with run.system_id confirmed, or ends the job abnormally.
[[nodiscard]] JobEnd password_gate(Run& run);

// Five raw keystrokes, upper-cased ("Enter password" printed first).
std::string read_password_entry(Run& run);

std::string scramble_password(std::string_view clear, int addend);
std::string unscramble_password(std::string_view stored, int addend);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_PASSWORD_H_
