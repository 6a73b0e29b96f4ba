#ifndef TALLYVANE_SPREAD3_PROFILE_H_
#define TALLYVANE_SPREAD3_PROFILE_H_

#include "framework/run_state.h"

namespace tv::spread3 {

// What the shared start-up does differently for this program.
const ProgramProfile& profile();

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_PROFILE_H_
