#include "robot/RobotLock.h"

RobotLock::Released::~Released() {
  for (int i = 0; i < depth_; ++i) {
    lock_.lock();
  }
}

int RobotLock::lock() {
  if (!isHeldHere()) {
    if (const int status = mutex_.lock(); status != 0) {
      return status;
    }
    holder_ = std::this_thread::get_id();
  }
  ++depth_;
  return 0;
}

int RobotLock::unlock() {
  if (isHeldHere()) {
    if (--depth_ > 0) {
      return 0;
    }
    holder_ = std::thread::id();
  }
  // For any other thread the mutex refuses, and says so.
  return mutex_.unlock();
}

int RobotLock::unlockFully() {
  if (!isHeldHere()) {
    return 0;
  }
  const int depth = depth_;
  depth_ = 1;
  unlock();
  return depth;
}
