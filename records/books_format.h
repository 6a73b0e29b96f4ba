#ifndef TALLYVANE_RECORDS_BOOKS_FORMAT_H_
#define TALLYVANE_RECORDS_BOOKS_FORMAT_H_

// The books' format: the data files' names, record lengths and file numbers, the marks that end
// a chart, a company table or a transaction file, and the fields of every kind of record in file
// order. The readers of the three programs, the books tool, the benchmarks and the fuzz targets
// all read and write the books by these; a rule of the format is changed here and nowhere else.
//
// Header only, with nothing beyond the field scanner's field kinds: it stands with the record
// grammar in the layer that reads records, below both the framework's start-up and password
// gate (the parameter record, the password file, the Control file) and the ledger.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "records/field_scanner.h"

namespace tv::ledger {

// ---- Names, file numbers and record lengths ----

// The parameter record: one record in "SOFFSET", read once at start-up.
inline constexpr std::string_view kParameterFileName = "SOFFSET";
inline constexpr int kParameterFileNumber = 1;
inline constexpr int kParameterRecordLength = 100;

// The password file: one record a user.
inline constexpr std::string_view kPasswordFileName = "TLYPASS";
inline constexpr int kPasswordFileNumber = 1;
inline constexpr int kPasswordRecordLength = 29;

// The Control file "GCTL" + year text + system ID: record 1, then the company table. It stays
// open as file number 1 from set-up to the end of the job.
inline constexpr std::string_view kControlNamePrefix = "GCTL";
inline constexpr int kControlFileNumber = 1;
inline constexpr int kControlRecordLength = 95;

// The Master file "GLMS" + year text + system ID: a header record, then one record an account.
inline constexpr std::string_view kMasterNamePrefix = "GLMS";
inline constexpr int kMasterFileNumber = 2;
inline constexpr int kMasterRecordLength = 576;

// A month's transaction file: month abbreviation + year text + system ID + the month's file
// number 1 to 9 (JAN86AB1), a header record, then one record a transaction.
inline constexpr std::array<std::string_view, 12> kMonthAbbreviations = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
inline constexpr int kTransactionFileNumber = 3;
inline constexpr int kTransactionRecordLength = 87;

// The description (Master file, transaction files) or company name (Control file) of the record
// that ends a chart, a company table or a transaction file.
inline constexpr std::string_view kEndMark = "ZZZZZZZZ";
// The sort key that ranks after every account's (company, center and account number all Z).
inline constexpr std::string_view kEndKey = "ZZZZZZZZZZZZZZZ";

// The letters of the books' flags and codes: an account's debit/credit flag and a transaction's
// Dr/Cr code (debit or credit), a transaction's entry type (an encumbrance or an actual amount).
inline constexpr std::string_view kDebitLetter = "D";
inline constexpr std::string_view kCreditLetter = "C";
inline constexpr std::string_view kEncumbranceLetter = "E";
inline constexpr std::string_view kActualLetter = "A";

// The books' data files by name: the files named whole, and the prefixes that a year's text
// follows (the Control and Master files, the months' transaction files).
inline constexpr std::array<std::string_view, 2> kBooksFileNames = {kParameterFileName,
                                                                    kPasswordFileName};
inline constexpr std::array<std::string_view, 14> kYearFilePrefixes = {
    kControlNamePrefix,      kMasterNamePrefix,      kMonthAbbreviations[0], kMonthAbbreviations[1],
    kMonthAbbreviations[2],  kMonthAbbreviations[3], kMonthAbbreviations[4], kMonthAbbreviations[5],
    kMonthAbbreviations[6],  kMonthAbbreviations[7], kMonthAbbreviations[8], kMonthAbbreviations[9],
    kMonthAbbreviations[10], kMonthAbbreviations[11]};

inline std::string control_file_name(std::string_view year_text, std::string_view system_id) {
  return std::string(kControlNamePrefix) + std::string(year_text) + std::string(system_id);
}

inline std::string master_file_name(std::string_view year_text, std::string_view system_id) {
  return std::string(kMasterNamePrefix) + std::string(year_text) + std::string(system_id);
}

// `month` is the upper-case abbreviation (JAN), `file_number` the text as typed ("1").
inline std::string transaction_file_name(std::string_view month, std::string_view year_text,
                                         std::string_view system_id, std::string_view file_number) {
  std::string name(month);
  name += year_text;
  name += system_id;
  name += file_number;
  return name;
}

// ---- Field tables: the kind of every field of a record, in file order ----

template <size_t N>
using FieldKinds = std::array<Field::Kind, N>;

inline constexpr Field::Kind kS = Field::Kind::kString;
inline constexpr Field::Kind kN = Field::Kind::kNumber;

// Every field of a record kind read by its rule and dropped; a reader then points the fields it
// uses at its own variables. All of them are still read, so a record with fewer fields is
// found ("RE").
template <size_t N, size_t... I>
constexpr std::array<Field, N> skipped_fields(const FieldKinds<N>& kinds,
                                              std::index_sequence<I...> /*indexes*/) {
  return {(kinds[I] == Field::Kind::kString ? Field::skip_str() : Field::skip_num())...};
}
template <size_t N>
constexpr std::array<Field, N> skipped_fields(const FieldKinds<N>& kinds) {
  return skipped_fields(kinds, std::make_index_sequence<N>{});
}
// The same, made once: a reader of every record of a file starts from a copy.
template <const auto& kKinds>
inline constexpr auto kSkippedFields = skipped_fields(kKinds);

// Parameter record. Its flags hold exactly these texts to switch the password gate and the
// opener's "Opened file" lines off.
inline constexpr std::string_view kGateOffMark = "YES";
inline constexpr std::string_view kOpenMessagesOffMark = "Y";
inline constexpr FieldKinds<6> kParameterFields = {kN, kS, kS, kS, kS, kS};
inline constexpr size_t kParamHighestDrive = 3;     // "A" to "H", or empty: asked at set-up
inline constexpr size_t kParamPasswordGateOff = 4;  // kGateOffMark: no password gate
inline constexpr size_t kParamOpenMessagesOff = 5;  // kOpenMessagesOffMark

// Password record: the scrambled password, the user's name, the system ID it opens.
inline constexpr FieldKinds<3> kPasswordFields = {kS, kS, kS};

// Control record 1. transprt reads the first kControlFieldsShort only.
inline constexpr FieldKinds<14> kControlFields = {kN, kS, kS, kN, kS, kN, kS,
                                                  kS, kS, kS, kS, kS, kS, kS};
inline constexpr size_t kControlFieldsShort = 6;
inline constexpr size_t kCtlLineStyle = 0;
inline constexpr size_t kCtlReportTitle = 1;
inline constexpr size_t kCtlSystemId = 2;
inline constexpr size_t kCtlCompanyCount = 3;
inline constexpr size_t kCtlAccountingOption = 4;
inline constexpr size_t kCtlFirstMonth = 5;
inline constexpr size_t kCtlCondensedFirst = 6;  // four printer codes as texts
inline constexpr size_t kCtlNormalFirst = 10;    // four printer codes as texts

// Control records 2 onward: the company table.
inline constexpr FieldKinds<2> kCompanyFields = {kS, kS};

// Master header record: record_count, then three numbers no report uses.
inline constexpr FieldKinds<4> kMasterHeaderFields = {kN, kN, kN, kN};

// Master account record: 61 fields.
inline constexpr size_t kAcctAccountNo = 0;
inline constexpr size_t kAcctPlanFirst = 1;           // fiscal periods 1 to 12
inline constexpr size_t kAcctActualFirst = 13;        // likewise
inline constexpr size_t kAcctEncumbranceFirst = 25;   // likewise
inline constexpr size_t kAcctExtraAmountsFirst = 37;  // twelve amounts no report uses
inline constexpr size_t kAcctDescription = 49;
inline constexpr size_t kAcctCenter = 51;
inline constexpr size_t kAcctCompanyNo = 52;
inline constexpr size_t kAcctDrCrFlag = 53;
inline constexpr size_t kAcctRemark = 57;
inline constexpr size_t kAccountFieldCount = 61;
inline constexpr FieldKinds<kAccountFieldCount> kAccountFields = [] {
  FieldKinds<kAccountFieldCount> kinds{};
  kinds.fill(kN);
  for (size_t i : {kAcctAccountNo, kAcctDescription, kAcctCenter, kAcctCompanyNo, kAcctDrCrFlag}) {
    kinds[i] = kS;
  }
  for (size_t i = kAcctRemark; i < kAccountFieldCount; ++i) kinds[i] = kS;
  return kinds;
}();

// Transaction header record: four texts and two numbers, none of them used by the listing.
inline constexpr FieldKinds<6> kTransactionHeaderFields = {kS, kS, kS, kS, kN, kN};

// Transaction record.
inline constexpr FieldKinds<11> kTransactionFields = {kS, kN, kS, kN, kS, kS, kS, kS, kS, kS, kS};
inline constexpr size_t kTrnEntryType = 0;
inline constexpr size_t kTrnAccountNo = 2;
inline constexpr size_t kTrnAmount = 3;
inline constexpr size_t kTrnDescription = 4;
inline constexpr size_t kTrnCenter = 5;
inline constexpr size_t kTrnCompanyNo = 6;
inline constexpr size_t kTrnDrCrCode = 7;
inline constexpr size_t kTrnPostingCode = 8;
inline constexpr size_t kTrnDate = 9;
inline constexpr size_t kTrnEntryDate = 10;

}  // namespace tv::ledger

#endif  // TALLYVANE_RECORDS_BOOKS_FORMAT_H_
