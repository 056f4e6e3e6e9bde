#include "core/OvLog.h"
#include "core/OvMutex.h"

namespace {

constexpr DWORD kTryLockMs = 1;

int acquire(HANDLE mutex, DWORD milliseconds) {
  switch (WaitForSingleObject(mutex, milliseconds)) {
    case WAIT_OBJECT_0:
      return 0;
    case WAIT_ABANDONED:
      OvLog::logUnlocked(OvLog::Terse,
                         "OvMutex::lock: Tried to lock a mutex which was locked by a different "
                         "thread and never unlocked before that thread exited. This is a "
                         "recoverable error");
      return 0;
    case WAIT_TIMEOUT:
      OvLog::logUnlocked(OvLog::Terse,
                         "OvMutex::tryLock: Could not lock mutex because it is already locked");
      return OvMutex::StatusAlreadyLocked;
    default:
      OvLog::logUnlocked(OvLog::Terse, "OvMutex::lock: Failed to lock due to an unknown error");
      return OvMutex::StatusFailed;
  }
}

}  // namespace

const char* const OvMutex::kTryLockUninitialized =
    "OvMutex::lock: Initialization of mutex failed, failed lock";

bool OvMutex::createNative() {
  native_ = CreateMutexA(nullptr, FALSE, nullptr);
  return native_ != nullptr;
}

void OvMutex::destroyNative() {
  if (!CloseHandle(native_)) {
    OvLog::logUnlocked(OvLog::Terse, "OvMutex::~OvMutex: Failed to destroy mutex.");
  }
}

int OvMutex::lockNative() {
  return acquire(native_, INFINITE);
}

int OvMutex::tryLockNative() {
  return acquire(native_, kTryLockMs);
}

int OvMutex::unlockNative() {
  if (!ReleaseMutex(native_)) {
    OvLog::logUnlocked(OvLog::Terse, "OvMutex::unlock: Failed to unlock due to an unknown error");
    return StatusFailed;
  }
  return 0;
}
