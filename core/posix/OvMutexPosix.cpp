#include <cerrno>

#include "core/OvLog.h"
#include "core/OvMutex.h"

namespace {

/// Turns the result of a pthread call into a Status. Each call has one error of its own.
int report(int error, int ownError, const char* ownMessage, const char* otherMessage) {
  if (error == 0) {
    return 0;
  }
  OvLog::logUnlocked(OvLog::Terse, "%s", error == ownError ? ownMessage : otherMessage);
  return error == ownError ? OvMutex::StatusAlreadyLocked : OvMutex::StatusFailed;
}

}  // namespace

const char* const OvMutex::kTryLockUninitialized =
    "OvMutex::tryLock: Initialization of mutex failed, failed trylock";

bool OvMutex::createNative() {
  // Only an error-checking mutex reports a second lock or a stranger's unlock.
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
  const int error = pthread_mutex_init(&native_, &attributes);
  pthread_mutexattr_destroy(&attributes);
  return error == 0;
}

void OvMutex::destroyNative() {
  report(pthread_mutex_destroy(&native_), EBUSY,
         "OvMutex::~OvMutex: Failed to destroy mutex. A thread is currently blocked waiting for "
         "this mutex.",
         "OvMutex::~OvMutex: Failed to destroy mutex. Unknown error.");
}

int OvMutex::lockNative() {
  return report(pthread_mutex_lock(&native_), EDEADLK,
                "OvMutex::lock: Trying to lock a mutex which is already locked by this thread",
                "OvMutex::lock: Failed to lock due to an unknown error");
}

int OvMutex::tryLockNative() {
  return report(pthread_mutex_trylock(&native_), EBUSY,
                "OvMutex::tryLock: Could not lock mutex because it is already locked",
                "OvMutex::trylock: Failed to trylock due to an unknown error");
}

int OvMutex::unlockNative() {
  return report(pthread_mutex_unlock(&native_), EPERM,
                "OvMutex::unlock: Trying to unlock a mutex which this thread does not own",
                "OvMutex::unlock: Failed to unlock due to an unknown error");
}
