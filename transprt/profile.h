#ifndef TALLYVANE_TRANSPRT_PROFILE_H_
#define TALLYVANE_TRANSPRT_PROFILE_H_

#include "framework/run_state.h"

namespace tv::transprt {

// What the shared start-up does differently for this program.
const ProgramProfile& profile();

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_PROFILE_H_
