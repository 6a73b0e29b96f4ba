/*
 * Classifies a transaction record for the listing and picks its amount's totals column: the end
 * mark beats an empty company number, and any Dr/Cr and entry-type pair not matched earlier falls
 * through to actual credit.
 */
#include "ledger/listing_totals.h"

#include "records/books_format.h"

namespace tv::ledger {

ListingRecord listing_record(std::string_view description, std::string_view company_number) {
  if (description == kEndMark) return ListingRecord::kEnd;
  if (company_number.empty()) return ListingRecord::kSkipped;
  return ListingRecord::kTransaction;
}

Category totals_category(std::string_view entry_type, std::string_view dr_cr) {
  if (dr_cr == kDebitLetter && entry_type == kEncumbranceLetter) return kEDebit;
  if (dr_cr == kDebitLetter && entry_type == kActualLetter) return kADebit;
  if (dr_cr == kCreditLetter && entry_type == kEncumbranceLetter) return kECredit;
  return kACredit;
}

}  // namespace tv::ledger
