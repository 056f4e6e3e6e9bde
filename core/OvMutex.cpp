/*
 * Puts a check of the initialisation in front of the platform's lock operations. A mutex whose
 * native part could not be created answers each of them with a message and StatusFailedInit,
 * without touching the native object.
 */
#include "core/OvMutex.h"

#include "core/OvLog.h"

// The logger locks an OvMutex itself, so every message here goes past its lock.

namespace {

int refuseUninitialized(const char* message) {
  OvLog::logUnlocked(OvLog::Terse, "%s", message);
  return OvMutex::StatusFailedInit;
}

}  // namespace

// `native_` is declared before `initFailed_`, so it is cleared before `createNative` fills it. The
// opposite order would wipe the new mutex.
OvMutex::OvMutex() : initFailed_(!createNative()) {
  if (initFailed_) {
    OvLog::logUnlocked(OvLog::Terse, "OvMutex::OvMutex: Failed to initialize mutex");
  }
}

OvMutex::~OvMutex() {
  // A native mutex that was never created must not be destroyed.
  if (!initFailed_) {
    destroyNative();
  }
}

int OvMutex::lock() {
  if (initFailed_) {
    return refuseUninitialized("OvMutex::lock: Initialization of mutex failed, failed lock");
  }
  return lockNative();
}

int OvMutex::tryLock() {
  if (initFailed_) {
    return refuseUninitialized(kTryLockUninitialized);
  }
  return tryLockNative();
}

int OvMutex::unlock() {
  if (initFailed_) {
    return refuseUninitialized("OvMutex::unlock: Initialization of mutex failed, failed unlock");
  }
  return unlockNative();
}

const char* OvMutex::errorString(int code) {
  switch (code) {
    case StatusFailedInit:
      return "Failed to initialize";
    case StatusFailed:
      return "General failure";
    case StatusAlreadyLocked:
      return "Mutex already locked";
    default:
      return nullptr;
  }
}
