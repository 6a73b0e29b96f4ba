/*
 * Holds the one default SequenceScreen that spread12 shares.
 */
#include "spread12/report.h"

namespace tv::spread12 {

const ledger::SequenceScreen& twelve_month_screen() {
  static const ledger::SequenceScreen kScreen{};
  return kScreen;
}

}  // namespace tv::spread12
