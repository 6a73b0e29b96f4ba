#ifndef TALLYVANE_BASE_THREAD_SAFETY_H_
#define TALLYVANE_BASE_THREAD_SAFETY_H_

// What each mutex guards, said so that the compiler checks it: clang's thread-safety analysis
// (-Wthread-safety; tools/test.sh --thread-safety) reads these marks, other compilers ignore
// them. The standard library's mutex carries no marks, so the code locks through Mutex and
// MutexLock below.

#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define TV_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TV_THREAD_ANNOTATION(x)
#endif

// A type whose objects are locks.
#define CAPABILITY(name) TV_THREAD_ANNOTATION(capability(name))
// A type whose objects hold a lock for their lifetime.
#define SCOPED_CAPABILITY TV_THREAD_ANNOTATION(scoped_lockable)
// A member read or written only while the named mutex is held.
#define GUARDED_BY(mutex) TV_THREAD_ANNOTATION(guarded_by(mutex))
// A function called only while the named mutexes are held.
#define REQUIRES(...) TV_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function that takes, or gives up, the named mutexes (this object's when none is named).
#define ACQUIRE(...) TV_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) TV_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// A function called only while the named mutexes are not held.
#define EXCLUDES(...) TV_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

namespace tv {

// std::mutex, marked as a lock.
class CAPABILITY("mutex") Mutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

// Holds a Mutex from its construction to its end; waits on a condition variable with it.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  ~MutexLock() RELEASE() {}
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Gives the mutex up until `changed` is notified (or wakes spuriously), and holds it again on
  // return: the caller tests its condition again in a loop, under the lock.
  void wait(std::condition_variable& changed) { changed.wait(lock_); }

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace tv

#endif  // TALLYVANE_BASE_THREAD_SAFETY_H_
