/*
 * Recursive, owner-checked mutexes on top of a native lock that is not recursive itself. The first
 * `wait` of a thread takes the native lock and records its id; further ones only raise `depth_`,
 * and `release` unlocks when that is back to 0. `ownedMutexes` counts what the calling thread
 * holds, so that an ending thread can learn through `ownsAMutex` whether it abandons one.
 */
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/win32/KernelObject.h"

namespace {

constexpr DWORD kNoOwner = 0;

// A mutex counts once here, however often its owner has taken it.
thread_local int ownedMutexes = 0;

// `pthread_mutex_timedlock` wants a moment on the wall clock, not a span. 1500 ms from 10.2 s
// gives {11, 700000000}: the split keeps the nanoseconds below one second.
timespec wallClockIn(DWORD milliseconds) {
  using namespace std::chrono;
  const auto time =
      system_clock::now().time_since_epoch() + duration<DWORD, std::milli>(milliseconds);
  const auto whole = duration_cast<seconds>(time);
  return {whole.count(), duration_cast<nanoseconds>(time - whole).count()};
}

/// Stands on a robust POSIX mutex, so that the kernel reports an owner that has ended.
class Mutex : public win32::KernelObject {
public:
  Mutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(native_.get(), &attributes);
    pthread_mutexattr_destroy(&attributes);
  }

  ~Mutex() override {
    // `wait(0)` also takes over a mutex whose owner has ended, so a timeout means that a live
    // thread holds it.
    if (owner_ != kNoOwner && wait(0) == WAIT_TIMEOUT) {
      // A held robust mutex is linked into its owner's list, so its memory has to stay.
      [[maybe_unused]] const auto* const kept = native_.release();
      return;
    }
    // Undoes every level that this thread holds, the one just taken included: held twice, it is at
    // depth 3 now and the fourth `release` gives false.
    while (release()) {
    }
    pthread_mutex_destroy(native_.get());
  }

  DWORD wait(DWORD milliseconds) override {
    // Needs no lock: only this thread ever stores its own id.
    if (owner_ == GetCurrentThreadId()) {
      ++depth_;
      return WAIT_OBJECT_0;
    }
    switch (lockNative(milliseconds)) {
      case 0:
        becomeOwner();
        return WAIT_OBJECT_0;
      case EOWNERDEAD:
        // Without this, the next unlock would make the mutex unusable for good.
        pthread_mutex_consistent(native_.get());
        becomeOwner();
        return WAIT_ABANDONED;
      case ETIMEDOUT:
        return WAIT_TIMEOUT;
      default:
        return WAIT_FAILED;
    }
  }

  bool release() {
    if (owner_ != GetCurrentThreadId()) {
      return false;
    }
    if (--depth_ == 0) {
      // Before the unlock, since the next owner may store its id straight after it.
      owner_ = kNoOwner;
      --ownedMutexes;
      pthread_mutex_unlock(native_.get());
    }
    return true;
  }

private:
  int lockNative(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
      return pthread_mutex_lock(native_.get());
    }
    // A free or abandoned mutex is taken without a look at the clock.
    const int result = pthread_mutex_trylock(native_.get());
    if (result != EBUSY) {
      return result;
    }
    const timespec deadline = wallClockIn(milliseconds);
    return pthread_mutex_timedlock(native_.get(), &deadline);
  }

  void becomeOwner() {
    owner_ = GetCurrentThreadId();
    depth_ = 1;
    ++ownedMutexes;
  }

  std::unique_ptr<pthread_mutex_t> native_ = std::make_unique<pthread_mutex_t>();
  std::atomic<DWORD> owner_{kNoOwner};
  int depth_ = 0;  ///< the owner's alone
};

}  // namespace

bool win32::ownsAMutex() {
  return ownedMutexes > 0;
}

HANDLE CreateMutexA(void* /*attributes*/, BOOL initiallyOwned, const char* /*name*/) {
  const auto mutex = std::make_shared<Mutex>();
  if (initiallyOwned) {
    mutex->wait(0);
  }
  return win32::openHandle(mutex);
}

BOOL ReleaseMutex(HANDLE mutex) {
  const auto object = win32::objectOf<Mutex>(mutex);
  return object && object->release();
}
