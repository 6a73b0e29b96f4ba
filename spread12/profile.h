#ifndef TALLYVANE_SPREAD12_PROFILE_H_
#define TALLYVANE_SPREAD12_PROFILE_H_

#include "framework/run_state.h"

namespace tv::spread12 {

// What the shared start-up does differently for this program.
const ProgramProfile& profile();

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_PROFILE_H_
