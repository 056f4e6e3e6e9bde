#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>

#include "core/OvCondition.h"
#include "core/OvLog.h"

namespace {

int reportFailure(int error, const char* message) {
  if (error == 0) {
    return 0;
  }
  OvLog::logString(OvLog::Terse, message);
  return OvCondition::StatusFailed;
}

int statusOfMutex(int code) {
  if (code == 0) {
    return 0;
  }
  return code == OvMutex::StatusFailedInit ? OvCondition::StatusMutexFailedInit
                                           : OvCondition::StatusMutexFailed;
}

/// Calls `wait`, one of the pthread waits, with `mutex` held.
template <typename Wait>
int waitWith(OvMutex& mutex, Wait wait, const char* failureMessage) {
  if (const int code = mutex.lock(); code != 0) {
    return statusOfMutex(code);
  }
  // A thread that is cancelled in the wait leaves it with the mutex held.
  std::unique_lock held(mutex, std::adopt_lock);
  const int error = wait(mutex.nativeHandle());
  const int unlockCode = held.release()->unlock();

  switch (error) {
    case 0:
      return statusOfMutex(unlockCode);
    case ETIMEDOUT:
      return OvCondition::StatusTimedOut;
    case EINTR:
      return OvCondition::StatusInterrupted;
    default:
      return reportFailure(error, failureMessage);
  }
}

timespec deadlineAfter(int milliseconds) {
  constexpr long long kNanosecondsPerMillisecond = 1'000'000;
  constexpr long long kNanosecondsPerSecond = 1'000'000'000;

  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const long long nanoseconds =
      deadline.tv_nsec + std::max(milliseconds, 0) * kNanosecondsPerMillisecond;
  deadline.tv_sec += nanoseconds / kNanosecondsPerSecond;
  deadline.tv_nsec = nanoseconds % kNanosecondsPerSecond;
  return deadline;
}

}  // namespace

bool OvCondition::createNative() {
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  const int error = pthread_cond_init(&native_, &attributes);
  pthread_condattr_destroy(&attributes);
  return error == 0;
}

void OvCondition::destroyNative() {
  const int error = pthread_cond_destroy(&native_);
  reportFailure(error, error == EBUSY ? "OvCondition::~OvCondition: Trying to destroy a condition "
                                        "that another thread is waiting on."
                                      : "OvCondition::~OvCondition: Unknown error while trying to "
                                        "destroy the condition.");
}

int OvCondition::signal() {
  if (initFailed_) {
    OvLog::log(OvLog::Terse,
               "OvCondition::signal: Initialization of condition failed, failed to signal");
    return StatusFailedInit;
  }
  return reportFailure(pthread_cond_signal(&native_),
                       "OvCondition::signal: Unknown error while trying to signal the condition.");
}

int OvCondition::broadcastNative() {
  return reportFailure(
      pthread_cond_broadcast(&native_),
      "OvCondition::broadcast: Unknown error while trying to broadcast the condition.");
}

int OvCondition::waitNative() {
  return waitWith(
      mutex_, [this](NativeMutex* mutex) { return pthread_cond_wait(&native_, mutex); },
      "OvCondition::wait: Unknown error while trying to wait on the condition.");
}

int OvCondition::timedWait(int milliseconds) {
  if (!canWait()) {
    return StatusFailedInit;
  }
  const timespec deadline = deadlineAfter(milliseconds);
  return waitWith(
      mutex_,
      [&](NativeMutex* mutex) { return pthread_cond_timedwait(&native_, mutex, &deadline); },
      "OvCondition::timedWait: Unknown error while trying to wait on the condition.");
}
