// The failing host of tests/support/fault_injection.h: the __wrap_ side of the linker's --wrap.
// Each wrapper counts its call for every kind of failure the call can really meet and, when it
// is the planned one, fails as that kind instead of running (close and fclose run first, as the
// C library closes the file even when it reports a failure).

#include "tests/support/fault_injection.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
// Under the linker's --wrap, each __real_ name binds to the library's own function, so these calls
// run the call without counting or failing it.
int __real_open(const char* path, int flags, ...);
int __real_openat(int dir, const char* path, int flags, ...);
int __real_close(int fd);
ssize_t __real_read(int fd, void* buffer, size_t n);
ssize_t __real_write(int fd, const void* buffer, size_t n);
ssize_t __real_pread(int fd, void* buffer, size_t n, off_t offset);
ssize_t __real_pwrite(int fd, const void* buffer, size_t n, off_t offset);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_ftruncate(int fd, off_t size);
int __real_flock(int fd, int operation);
int __real_fstat(int fd, struct stat* st);
int __real_stat(const char* path, struct stat* st);
ssize_t __real_readlink(const char* path, char* buffer, size_t n);
DIR* __real_opendir(const char* path);
dirent* __real_readdir(DIR* dir);
int __real_mkostemp(char* pattern, int flags);
int __real_fchmod(int fd, mode_t mode);
int __real_rename(const char* from, const char* to);
int __real_linkat(int from_dir, const char* from, int to_dir, const char* to, int flags);
FILE* __real_fdopen(int fd, const char* mode);
size_t __real_fwrite(const void* data, size_t size, size_t count, FILE* file);
size_t __real_fwrite_unlocked(const void* data, size_t size, size_t count, FILE* file);
int __real_fflush(FILE* file);
int __real_fclose(FILE* file);
int __real_pipe2(int fds[2], int flags);
int __real_posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                       const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]);
pid_t __real_waitpid(pid_t pid, int* status, int options);
int __real_poll(pollfd* fds, nfds_t count, int timeout);
int __real_ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask);
}

namespace {

// kShort has no errno (0 in kErrors); the wrappers handle it before they call fail(), so fail()
// never gets it.
enum Kind { kEio, kEnospc, kEintr, kShort, kKindCount };
constexpr int kErrors[kKindCount] = {EIO, ENOSPC, EINTR, 0};

// The kinds a call can meet, as bits.
constexpr unsigned kCanEio = 1u << kEio;
constexpr unsigned kCanEnospc = 1u << kEnospc;
constexpr unsigned kCanEintr = 1u << kEintr;
constexpr unsigned kCanShort = 1u << kShort;

// kind is -1 when no kind is planned; at is one-based, counted per kind, so 0 never strikes.
struct Plan {
  bool counting = false;
  int kind = -1;
  long at = 0;
  const char* count_file = nullptr;
};

Plan g_plan;
// One counter per kind, summed over every wrapped call in the process.
std::atomic<long> g_counted[kKindCount];
// The name of the call that failed, for the count file.
std::atomic<const char*> g_struck{nullptr};

// Decides the fate of one call: -1 when it runs, otherwise the kind it fails with.
int strike(const char* call, unsigned can) {
  // With neither a planned kind nor a count file, the counters stay at zero.
  if (!g_plan.counting) return -1;
  int fails = -1;
  // One call advances the counter of each kind it can meet. With kEintr planned at 3, the third
  // call that can be interrupted fails; a non-blocking open or flock adds nothing to that count.
  for (int k = 0; k < kKindCount; ++k) {
    if ((can & (1u << k)) == 0) continue;
    const long n = g_counted[k].fetch_add(1, std::memory_order_relaxed) + 1;
    // Only the exact count strikes, so at most one call fails for each kind.
    if (k == g_plan.kind && n == g_plan.at) fails = k;
  }
  if (fails >= 0) g_struck.store(call, std::memory_order_relaxed);
  return fails;
}

// The failing return of a call that reports through errno.
template <typename T>
T fail(int kind, T value) {
  // Sets errno from the kind, so the caller sees the same error a real failure would give.
  errno = kErrors[kind];
  return value;
}

// Writes the counts with the real calls, so that this does not count itself.
void write_counts() {
  // One line per kind, then a struck line only if a call failed.
  char text[512];
  int length = 0;
  for (int k = 0; k < kKindCount; ++k) {
    length +=
        std::snprintf(text + length, sizeof text - static_cast<size_t>(length), "%s %ld\n",
                      tv::test::kFaultKinds[static_cast<size_t>(k)].data(), g_counted[k].load());
  }
  if (const char* call = g_struck.load()) {
    length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), "%s%s\n",
                            tv::test::kStruckLine.data(), call);
  }
  // O_TRUNC leaves only this run's counts in the file.
  const int fd = __real_open(g_plan.count_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // If the count file cannot be opened, the counts are dropped without a report.
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t n = __real_write(fd, text, static_cast<size_t>(length));
  __real_close(fd);
}

// A constructor runs before main, so calls made during start-up are counted too.
__attribute__((constructor)) void read_plan() {
  if (const char* kind = std::getenv(tv::test::kFaultKindVariable)) {
    for (int k = 0; k < kKindCount; ++k) {
      // A kind name that matches no entry of kFaultKinds leaves kind at -1: calls are counted but
      // none fails.
      if (tv::test::kFaultKinds[static_cast<size_t>(k)] == kind) g_plan.kind = k;
    }
  }
  // Without the variable, at stays 0 and nothing strikes.
  if (const char* at = std::getenv(tv::test::kFaultAtVariable)) g_plan.at = std::atol(at);
  g_plan.count_file = std::getenv(tv::test::kFaultCountFileVariable);
  // A count file alone turns on counting without failing anything.
  g_plan.counting = g_plan.count_file != nullptr || g_plan.kind >= 0;
  // The counts are written at exit, when every call has been counted.
  if (g_plan.count_file != nullptr) std::atexit(write_counts);
}

bool creates(int flags) {
  // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask must match; a plain O_DIRECTORY open
  // does not count as creating.
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// An open that does not wait (O_NONBLOCK: a FIFO without its other end) is never interrupted.
unsigned opening(int flags) {
  return kCanEio | ((flags & O_NONBLOCK) != 0 ? 0u : kCanEintr) |
         (creates(flags) ? kCanEnospc : 0u);
}

// A one-byte call is never shortened, because half of 1 is 0 and a zero-byte read looks like end
// of file.
unsigned short_if_two(size_t n) {
  return n >= 2 ? kCanShort : 0u;
}

}  // namespace

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // open takes a mode argument only when it creates a file, so the argument is read only then; in
  // other cases 0 is passed and open ignores it.
  if (creates(flags)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  // Counted before the call runs, so a struck open creates no file.
  const int k = strike("open", opening(flags));
  if (k >= 0) return fail(k, -1);
  return __real_open(path, flags, mode);
}

int __wrap_openat(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (creates(flags)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  const int k = strike("openat", opening(flags));
  if (k >= 0) return fail(k, -1);
  return __real_openat(dir, path, flags, mode);
}

int __wrap_close(int fd) {
  // Closing first frees fd even when the wrapper then reports a failure, so the caller must not
  // close it again.
  const int result = __real_close(fd);
  const int k = strike("close", kCanEio | kCanEnospc | kCanEintr);
  if (k >= 0) return fail(k, -1);
  return result;
}

ssize_t __wrap_read(int fd, void* buffer, size_t n) {
  const int k = strike("read", kCanEio | kCanEintr | short_if_two(n));
  // A short read asks for half: with n 10 it reads at most 5 bytes, and it may still hit end of
  // file or fail.
  if (k == kShort) return __real_read(fd, buffer, n / 2);
  if (k >= 0) return fail(k, ssize_t{-1});
  return __real_read(fd, buffer, n);
}

ssize_t __wrap_write(int fd, const void* buffer, size_t n) {
  const int k = strike("write", kCanEio | kCanEnospc | kCanEintr | short_if_two(n));
  // The caller gets back a real count of at most n/2 and must write the rest.
  if (k == kShort) return __real_write(fd, buffer, n / 2);
  if (k >= 0) return fail(k, ssize_t{-1});
  return __real_write(fd, buffer, n);
}

ssize_t __wrap_pread(int fd, void* buffer, size_t n, off_t offset) {
  const int k = strike("pread", kCanEio | kCanEintr | short_if_two(n));
  // The offset is unchanged, so the caller continues from offset plus the count returned.
  if (k == kShort) return __real_pread(fd, buffer, n / 2, offset);
  if (k >= 0) return fail(k, ssize_t{-1});
  return __real_pread(fd, buffer, n, offset);
}

ssize_t __wrap_pwrite(int fd, const void* buffer, size_t n, off_t offset) {
  const int k = strike("pwrite", kCanEio | kCanEnospc | kCanEintr | short_if_two(n));
  if (k == kShort) return __real_pwrite(fd, buffer, n / 2, offset);
  if (k >= 0) return fail(k, ssize_t{-1});
  return __real_pwrite(fd, buffer, n, offset);
}

int __wrap_fsync(int fd) {
  const int k = strike("fsync", kCanEio | kCanEnospc);
  // fsync can report a full disk as well as an I/O error.
  return k >= 0 ? fail(k, -1) : __real_fsync(fd);
}

int __wrap_fdatasync(int fd) {
  const int k = strike("fdatasync", kCanEio | kCanEnospc);
  return k >= 0 ? fail(k, -1) : __real_fdatasync(fd);
}

int __wrap_ftruncate(int fd, off_t size) {
  // Only I/O errors are planned for truncating.
  const int k = strike("ftruncate", kCanEio);
  return k >= 0 ? fail(k, -1) : __real_ftruncate(fd, size);
}

// A lock asked for without waiting is never interrupted.
int __wrap_flock(int fd, int operation) {
  const int k = strike("flock", kCanEio | ((operation & LOCK_NB) != 0 ? 0u : kCanEintr));
  return k >= 0 ? fail(k, -1) : __real_flock(fd, operation);
}

int __wrap_fstat(int fd, struct stat* st) {
  const int k = strike("fstat", kCanEio);
  return k >= 0 ? fail(k, -1) : __real_fstat(fd, st);
}

// stat and fstat fail only with EIO here, never EINTR.
int __wrap_stat(const char* path, struct stat* st) {
  const int k = strike("stat", kCanEio);
  return k >= 0 ? fail(k, -1) : __real_stat(path, st);
}

ssize_t __wrap_readlink(const char* path, char* buffer, size_t n) {
  const int k = strike("readlink", kCanEio);
  return k >= 0 ? fail(k, ssize_t{-1}) : __real_readlink(path, buffer, n);
}

DIR* __wrap_opendir(const char* path) {
  const int k = strike("opendir", kCanEio);
  // A failed opendir returns null with errno set, as the library's own does.
  return k >= 0 ? fail(k, static_cast<DIR*>(nullptr)) : __real_opendir(path);
}

dirent* __wrap_readdir(DIR* dir) {
  const int k = strike("readdir", kCanEio);
  // A null readdir with errno set is how a caller tells an error from the end of the directory.
  return k >= 0 ? fail(k, static_cast<dirent*>(nullptr)) : __real_readdir(dir);
}

int __wrap_mkostemp(char* pattern, int flags) {
  const int k = strike("mkostemp", kCanEio | kCanEnospc);
  // mkostemp creates a file, so it can also fail with ENOSPC.
  return k >= 0 ? fail(k, -1) : __real_mkostemp(pattern, flags);
}

int __wrap_fchmod(int fd, mode_t mode) {
  const int k = strike("fchmod", kCanEio);
  return k >= 0 ? fail(k, -1) : __real_fchmod(fd, mode);
}

int __wrap_rename(const char* from, const char* to) {
  // rename and linkat can run out of directory space, so they also meet ENOSPC.
  const int k = strike("rename", kCanEio | kCanEnospc);
  return k >= 0 ? fail(k, -1) : __real_rename(from, to);
}

int __wrap_linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  const int k = strike("linkat", kCanEio | kCanEnospc);
  return k >= 0 ? fail(k, -1) : __real_linkat(from_dir, from, to_dir, to, flags);
}

FILE* __wrap_fdopen(int fd, const char* mode) {
  const int k = strike("fdopen", kCanEio);
  return k >= 0 ? fail(k, static_cast<FILE*>(nullptr)) : __real_fdopen(fd, mode);
}

// A stream write that fails has stored nothing.
size_t __wrap_fwrite(const void* data, size_t size, size_t count, FILE* file) {
  const int k = strike("fwrite", kCanEio | kCanEnospc);
  return k >= 0 ? fail(k, size_t{0}) : __real_fwrite(data, size, count, file);
}

size_t __wrap_fwrite_unlocked(const void* data, size_t size, size_t count, FILE* file) {
  const int k = strike("fwrite_unlocked", kCanEio | kCanEnospc);
  return k >= 0 ? fail(k, size_t{0}) : __real_fwrite_unlocked(data, size, count, file);
}

int __wrap_fflush(FILE* file) {
  const int k = strike("fflush", kCanEio | kCanEnospc);
  // fflush reports failure as EOF with errno set.
  return k >= 0 ? fail(k, EOF) : __real_fflush(file);
}

int __wrap_fclose(FILE* file) {
  const int result = __real_fclose(file);
  const int k = strike("fclose", kCanEio | kCanEnospc);
  // The stream is already closed and freed, so the caller must not use it after a reported
  // failure.
  return k >= 0 ? fail(k, EOF) : result;
}

int __wrap_pipe2(int fds[2], int flags) {
  // Only an I/O failure is planned for pipe2.
  const int k = strike("pipe2", kCanEio);
  return k >= 0 ? fail(k, -1) : __real_pipe2(fds, flags);
}

// posix_spawn gives its error as the result, not in errno.
int __wrap_posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                       const posix_spawnattr_t* attributes, char* const argv[],
                       char* const envp[]) {
  const int k = strike("posix_spawn", kCanEio);
  // The errno value itself is returned, and errno is left as it was.
  return k >= 0 ? kErrors[k] : __real_posix_spawn(pid, path, actions, attributes, argv, envp);
}

pid_t __wrap_waitpid(pid_t pid, int* status, int options) {
  // waitpid, poll and ppoll are planned only to be interrupted, so the caller's retry loop is what
  // gets tested.
  const int k = strike("waitpid", kCanEintr);
  return k >= 0 ? fail(k, pid_t{-1}) : __real_waitpid(pid, status, options);
}

int __wrap_poll(pollfd* fds, nfds_t count, int timeout) {
  const int k = strike("poll", kCanEintr);
  return k >= 0 ? fail(k, -1) : __real_poll(fds, count, timeout);
}

int __wrap_ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  const int k = strike("ppoll", kCanEintr);
  // Interrupted ppoll leaves fds untouched; the caller sees -1 with EINTR and nothing ready.
  return k >= 0 ? fail(k, -1) : __real_ppoll(fds, count, timeout, mask);
}

}  // extern "C"
