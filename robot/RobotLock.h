#pragma once

#include <atomic>
#include <thread>

#include "core/OvMutex.h"

/// A robot's lock. The thread that holds it may take it again, because stopping, connecting and
/// dispatching are called both by threads that hold it and by threads that do not. Results are
/// those of OvMutex.
class RobotLock {
public:
  /// Lets go of the lock for a scope, if the calling thread holds it.
  class Released {
  public:
    explicit Released(RobotLock& lock) : lock_(lock), depth_(lock.unlockFully()) {}
    ~Released();
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

  private:
    RobotLock& lock_;
    int depth_;
  };

  int lock();
  int unlock();

  /// Undoes every `lock` of the calling thread, and returns how many there were.
  int unlockFully();

  bool isHeldHere() const { return holder_ == std::this_thread::get_id(); }

private:
  OvMutex mutex_;
  std::atomic<std::thread::id> holder_{std::thread::id()};
  int depth_ = 0;
};
