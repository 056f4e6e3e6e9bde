#pragma once

#include "core/OvMutex.h"
#include "core/Platform.h"

/// Lets a thread sleep until another one wakes it. Operations return 0 or a Status.
///
/// A signal that finds no waiter is lost, and a waiter tests no predicate: a caller that must not
/// miss an event checks its own state before and after a timed wait.
class OvCondition {
public:
  enum Status : int {
    StatusFailed = 1,
    StatusFailedDestroy = 2,
    StatusFailedInit = 3,
    StatusTimedOut = 4,
    StatusInterrupted = 5,
    StatusMutexFailedInit = 6,
    StatusMutexFailed = 7,
  };

  OvCondition();
  ~OvCondition();
  OvCondition(const OvCondition&) = delete;
  OvCondition& operator=(const OvCondition&) = delete;

  /// Wakes one waiting thread. Client's build only.
  int signal();

  /// Wakes every waiting thread.
  int broadcast();

  int wait();

  /// Waits for at most `milliseconds`. Client's build only.
  int timedWait(int milliseconds);

  /// The text of a Status; null for a code that has none.
  static const char* errorString(int code);

private:
  /// False, with a log line, when the condition could not be created.
  bool canWait() const;

  // The platform's part. The last three log their own failures.
  bool createNative();
  void destroyNative();
  int broadcastNative();
  int waitNative();

  NativeCondition native_{};
  OvMutex mutex_;
  bool initFailed_;
};
