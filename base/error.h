#ifndef TALLYVANE_BASE_ERROR_H_
#define TALLYVANE_BASE_ERROR_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace tv {

// Exit statuses of every program, in every mode.
enum ExitStatus : int {
  kExitNormal = 0,    // normal end of job
  kExitAbnormal = 1,  // abnormal end, or the job ended because a data file was not found
  kExitTrap = 2,      // the error trap
  kExitHost = 3,      // host failure: bad option or settings, printer, input ended, terminal
};

// A run-time error of the books or of the report. It carries the two-letter code that the
// error trap prints ("RE", "EF", "OF", ...). Thrown from anywhere below a program's main line
// and caught only by the trap in run_program(). A job that ends, normally or not, is no
// exception: its steps return, up to the main line, which returns the exit status.
class RunError : public std::exception {
 public:
  explicit RunError(std::string_view code) : code_(code) {}
  const std::string& code() const { return code_; }
  const char* what() const noexcept override { return code_.c_str(); }

 private:
  std::string code_;
};

[[noreturn]] inline void raise_error(std::string_view code) {
  throw RunError(code);
}

// A failure of the host (printer target, settings, terminal, input that ended, a file that
// cannot be written). The message is shown on standard error; the exit status is 3.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard input ended while the program waited for a key or a line.
class InputEnded : public HostError {
 public:
  InputEnded() : HostError("input ended while the program was waiting for an answer") {}
};

}  // namespace tv

#endif  // TALLYVANE_BASE_ERROR_H_
