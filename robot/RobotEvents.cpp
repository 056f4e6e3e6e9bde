#include "robot/RobotEvents.h"

#include <chrono>

RobotEvents::Visit::Visit(RobotEvents& events) : events_(events) {
  std::lock_guard guard(events_.mutex_);
  ++events_.visitors_;
}

RobotEvents::Visit::~Visit() {
  std::lock_guard guard(events_.mutex_);
  --events_.visitors_;
  events_.changed_.notify_all();
}

void RobotEvents::announce(Event event) {
  std::lock_guard guard(mutex_);
  ++announcements_[event];
  changed_.notify_all();
}

bool RobotEvents::waitUntil(Event event, unsigned int milliseconds,
                            const std::function<bool(bool announced)>& isOver) {
  const Visit visit(*this);
  std::unique_lock lock(mutex_);
  const unsigned int before = announcements_[event];
  const auto test = [&] { return isOver(dismissed_ || announcements_[event] != before); };
  if (milliseconds != 0) {
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), test);
  }
  changed_.wait(lock, test);
  return true;
}

void RobotEvents::dismissVisitors() {
  std::unique_lock lock(mutex_);
  dismissed_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return visitors_ == 0; });
}
