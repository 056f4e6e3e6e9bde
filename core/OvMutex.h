#pragma once

#include "core/Platform.h"

/// The library's lock; hold it with std::lock_guard or std::unique_lock.
///
/// Operations return 0 or a Status, and log their failures. A thread must not lock a mutex that it
/// holds, except in the server's build, where the mutex is recursive.
class OvMutex {
public:
  enum Status : int {
    StatusFailedInit = 1,
    StatusFailed = 2,
    /// lock: held by this thread; tryLock: held elsewhere; unlock: not held by this thread.
    StatusAlreadyLocked = 3,
  };

  OvMutex();
  ~OvMutex();
  OvMutex(const OvMutex&) = delete;
  OvMutex& operator=(const OvMutex&) = delete;

  int lock();

  /// Takes the lock only when it is free at once (in the server's build: within 1 ms).
  int tryLock();

  int unlock();

  /// The text of a Status; null for any other code.
  static const char* errorString(int code);

  NativeMutex* nativeHandle() { return &native_; }

private:
  // The platform's part. The last three log their own failures.
  bool createNative();
  void destroyNative();
  int lockNative();
  int tryLockNative();
  int unlockNative();
  static const char* const kTryLockUninitialized;

  NativeMutex native_{};
  bool initFailed_;
};
