/*
 * Turns the books' records into the exact bytes of each data file. Each builder lays a struct's
 * fields out as Values in file order and hands them, with the field table and record length, to
 * record_of, which yields one record. File builders join a header record with one record per
 * element, in the order given and with no separator. Values made by str() view the struct's
 * strings, so those strings must outlive the values until record_of returns. write_file hands
 * finished bytes to a BooksFolderWriter, which puts the one file in place.
 */
#include "books_builder/books.h"

#include <charconv>
#include <string>
#include <utility>

#include "books_builder/books_records.h"
#include "records/books_format.h"
#include "records/record_file.h"

namespace tv::books {
namespace {

// A string field's value; `s` must outlive it.
Value str(const std::string& s) {
  // The Value views `s` without copying it, so passing a temporary string would leave it dangling.
  return Value{std::string_view{s}};
}

void append_values(std::vector<Value>& values, const std::array<Number, 12>& amounts) {
  // Pushes the twelve amounts in array order, so each block of an account lands as twelve
  // consecutive fields.
  for (const Number& n : amounts) values.emplace_back(n);
}

}  // namespace

namespace detail {

std::string month_abbreviation(int calendar_month) {
  if (calendar_month < 1 || calendar_month > 12) {
    // Checked before indexing the table; e.g. 13 throws "no calendar month 13".
    throw std::out_of_range("no calendar month " + std::to_string(calendar_month));
  }
  // Month 1 reads index 0.
  return std::string(ledger::kMonthAbbreviations[static_cast<size_t>(calendar_month - 1)]);
}

// Pads on the left with zeros up to `width` and never cuts a longer value: pad_number(42, 5) is
// "00042", pad_number(123456, 3) stays "123456".
std::string pad_number(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  }
  return digits;
}

}  // namespace detail

using detail::month_abbreviation;
using detail::record_of;

// ---- The values of a record, in file order ----

void account_values(const Account& a, std::vector<Value>& values) {
  // Cleared first so that a buffer reused across records holds only this account's values; 1 + 4 ×
  // 12 + 12 pushes make the 61 fields, in file order.
  values.clear();
  values.emplace_back(a.account_no);
  append_values(values, a.plan);
  append_values(values, a.actual);
  append_values(values, a.encumbrance);
  append_values(values, a.extra_amounts);
  values.emplace_back(a.description);
  values.emplace_back(a.extra_number_1);
  values.emplace_back(a.center);
  values.emplace_back(a.company_no);
  values.emplace_back(a.drcr_flag);
  values.emplace_back(a.extra_number_2);
  values.emplace_back(a.extra_number_3);
  values.emplace_back(a.extra_number_4);
  values.emplace_back(a.remark);
  values.emplace_back(a.extra_text_1);
  values.emplace_back(a.extra_text_2);
  values.emplace_back(a.extra_text_3);
}

void transaction_values(const Transaction& t, std::vector<Value>& values) {
  // Cleared for reuse like account_values; the eleven pushes follow the Transaction struct's file
  // order.
  values.clear();
  values.emplace_back(t.entry_type);
  values.emplace_back(t.number);
  values.emplace_back(t.account_no);
  values.emplace_back(t.amount);
  values.emplace_back(t.description);
  values.emplace_back(t.center);
  values.emplace_back(t.company_no);
  values.emplace_back(t.drcr_code);
  values.emplace_back(t.posting_code);
  values.emplace_back(t.date);
  values.emplace_back(t.entry_date);
}

// ---- Values and names ----

Number num(std::string_view text) {
  return Number::parse(text);
}

Number cents(int64_t cents) {
  // Built as field text and parsed, the one exact way into a Number with a fraction.
  const bool negative = cents < 0;
  // Negating in unsigned arithmetic stays defined even for the most negative int64_t.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char text[32];
  char* p = text;
  if (negative) *p++ = '-';
  // Whole units come first; e.g. cents(-123456) gives "-1234", then ".", then the digits 5 and 6,
  // for "-1234.56", and cents(5) gives "0.05".
  p = std::to_chars(p, text + sizeof(text), magnitude / 100).ptr;
  *p++ = '.';
  *p++ = static_cast<char>('0' + magnitude % 100 / 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  // The 32-byte buffer fits a sign, up to 18 digits of the whole part, the point and two digits.
  return Number::parse(std::string_view(text, static_cast<size_t>(p - text)));
}

std::string transaction_file_name(int calendar_month, std::string_view year_text,
                                  std::string_view system_id, int file_number) {
  // The month passes through month_abbreviation, so a month outside 1 to 12 throws
  // std::out_of_range; the file number is written as plain decimal text.
  return ledger::transaction_file_name(month_abbreviation(calendar_month), year_text, system_id,
                                       std::to_string(file_number));
}

// ---- Parameter record ----

std::string parameter_file(const Parameters& p) {
  // The six fields in file order; the strings are viewed in `p`, which outlives this call.
  return record_of(ledger::kParameterFields,
                   {p.parameter_number, str(p.parameter_text_2), str(p.parameter_text_3),
                    str(p.highest_drive), str(p.password_gate_off), str(p.open_messages_off)},
                   kParameterRecordLength);
}

// ---- Password file ----

std::string scramble(std::string_view clear, int addend) {
  std::string stored(clear);
  for (char& c : stored) {
    const int code = static_cast<unsigned char>(c);
    // The second modulo lifts a negative remainder into 0 to 255; e.g. code 65 with addend 100
    // gives -35, then 221.
    c = static_cast<char>(static_cast<unsigned char>(((code - addend) % 256 + 256) % 256));
  }
  return stored;
}

std::string password_record(const PasswordUser& user, int addend) {
  // Kept in a local so that the view made by str() stays valid through record_of.
  const std::string stored = scramble(user.clear_password, addend);
  return record_of(ledger::kPasswordFields, {str(stored), str(user.user_name), str(user.system_id)},
                   kPasswordRecordLength);
}

std::string password_file(const std::vector<PasswordUser>& users, int addend) {
  std::string bytes;
  // Records of a fixed length, concatenated in the users' order.
  for (const PasswordUser& user : users) bytes += password_record(user, addend);
  return bytes;
}

// ---- Control file ----

std::string control_record_1(const ControlFile& c) {
  // Only companies with a name are counted, and only when company_count is unset; e.g.
  // {"01","Main"} and {"02",""} give 1.
  int64_t named = 0;
  for (const Company& company : c.companies) {
    if (!company.company_name.empty()) ++named;
  }
  const Number company_count = c.company_count.value_or(Number::from_int(named));
  const std::vector<Value> values = {c.line_style,
                                     str(c.report_title),
                                     str(c.system_id),
                                     company_count,
                                     str(c.accounting_option),
                                     c.first_month,
                                     str(c.condensed_codes[0]),
                                     str(c.condensed_codes[1]),
                                     str(c.condensed_codes[2]),
                                     str(c.condensed_codes[3]),
                                     str(c.normal_codes[0]),
                                     str(c.normal_codes[1]),
                                     str(c.normal_codes[2]),
                                     str(c.normal_codes[3])};
  return record_of(ledger::kControlFields, values, kControlRecordLength);
}

std::string company_record(const Company& company) {
  // Company records share the Control file's record length with record 1.
  return record_of(ledger::kCompanyFields, {str(company.company_no), str(company.company_name)},
                   kControlRecordLength);
}

std::string control_file(const ControlFile& control) {
  std::string bytes = control_record_1(control);
  for (const Company& company : control.companies) bytes += company_record(company);
  if (control.end_record) {
    // The end record is not in `companies`, so the default count above leaves it out.
    bytes += company_record(Company{control.end_company_no, std::string(kEndMark)});
  }
  return bytes;
}

// ---- Master file ----

Account end_account() {
  Account end;
  // Amounts stay 0; the flag is cleared from its default debit letter.
  end.account_no = "ZZZZZZ";
  end.description = std::string(kEndMark);
  end.center = "ZZZZZZZ";
  end.company_no = "ZZ";
  end.drcr_flag = "";
  return end;
}

Account blank_account() {
  Account blank;
  // Without this the flag would keep its default debit letter.
  blank.drcr_flag = "";
  return blank;
}

std::string master_header(Number record_count, const std::array<Number, 3>& header_numbers) {
  return record_of(ledger::kMasterHeaderFields,
                   {record_count, header_numbers[0], header_numbers[1], header_numbers[2]},
                   kMasterRecordLength);
}

std::string account_record(const Account& account) {
  std::vector<Value> values;
  values.reserve(ledger::kAccountFieldCount);
  account_values(account, values);
  return record_of(ledger::kAccountFields, values, kMasterRecordLength);
}

std::string master_file(const MasterFile& master) {
  const Number record_count =
      master.record_count.value_or(Number::from_int(static_cast<int64_t>(master.accounts.size())));
  std::string bytes = master_header(record_count, master.header_numbers);
  // Room for the header and one record per account at the Master record length.
  bytes.reserve(kMasterRecordLength * (master.accounts.size() + 1));
  // One buffer serves every account (account_values clears it), unlike account_record, which
  // builds a new vector per call.
  std::vector<Value> values;
  values.reserve(ledger::kAccountFieldCount);
  for (const Account& account : master.accounts) {
    account_values(account, values);
    bytes += record_of(ledger::kAccountFields, values, kMasterRecordLength);
  }
  return bytes;
}

// ---- Transaction files ----

Transaction end_transaction(std::string entry_type, std::string drcr_code, Number amount) {
  Transaction end;
  end.entry_type = std::move(entry_type);
  end.drcr_code = std::move(drcr_code);
  end.amount = amount;
  // Number and the other texts keep their defaults.
  end.description = std::string(kEndMark);
  return end;
}

std::string transaction_header(const TransactionHeader& h) {
  return record_of(ledger::kTransactionHeaderFields,
                   {str(h.texts[0]), str(h.texts[1]), str(h.texts[2]), str(h.texts[3]),
                    h.numbers[0], h.numbers[1]},
                   kTransactionRecordLength);
}

std::string transaction_record(const Transaction& transaction) {
  std::vector<Value> values;
  values.reserve(ledger::kTransactionFields.size());
  transaction_values(transaction, values);
  return record_of(ledger::kTransactionFields, values, kTransactionRecordLength);
}

std::string transaction_file(const TransactionFile& file) {
  // No end record is added here; the caller appends end_transaction() to `records`.
  std::string bytes = transaction_header(file.header);
  for (const Transaction& t : file.records) bytes += transaction_record(t);
  return bytes;
}

// ---- Writing ----

void write_file(const std::string& dir, std::string_view name, std::string_view bytes) {
  // The writer creates `dir` when missing; finish() writes the file beside any old one, renames it
  // into place and flushes the folder, so a throw leaves the folder as it was.
  BooksFolderWriter folder(dir);
  folder.add(name, bytes);
  folder.finish();
}

}  // namespace tv::books
