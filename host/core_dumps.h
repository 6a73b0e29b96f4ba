#ifndef TALLYVANE_HOST_CORE_DUMPS_H_
#define TALLYVANE_HOST_CORE_DUMPS_H_

namespace tv {

// A run holds the passwords of the password file and the one typed at the gate in its memory:
// no core file may ever be written of it, whatever the core-size limit or the machine's core
// handler (a piped handler ignores the limit), and no other process of the user may read its
// memory. Called first thing in every run, before a byte of the books is read. Returns false
// when the host refused (the run then goes on: it only loses this guard).
bool forbid_core_dumps();

}  // namespace tv

#endif  // TALLYVANE_HOST_CORE_DUMPS_H_
