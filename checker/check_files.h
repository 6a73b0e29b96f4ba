#ifndef TALLYVANE_CHECKER_CHECK_FILES_H_
#define TALLYVANE_CHECKER_CHECK_FILES_H_

// The check of the files the start-up and transprt read: the password file and a month's
// transaction file. Each examines the file open under its file number in `files` and adds its
// findings to the report's current file.

#include "checker/check_ledger.h"
#include "checker/check_report.h"
#include "records/record_file.h"

namespace tv::books {

// The password file (open as ledger::kPasswordFileNumber), read as the gate reads it with
// scramble addend `addend`. `gate_on`: the parameter record leaves the gate on, so a record the
// gate stops on is an error (else a warning: no report reads the file today).
void check_password_file(RecordFiles& files, bool gate_on, int addend, CheckReport& report);

// A transaction file (open as ledger::kTransactionFileNumber), read as the listing reads it;
// its centers and accounts are looked up in `master` unless that is empty.
void check_transaction_file(RecordFiles& files, const MasterIndex& master, CheckReport& report);

}  // namespace tv::books

#endif  // TALLYVANE_CHECKER_CHECK_FILES_H_
