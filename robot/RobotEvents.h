#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>

/// Lets threads wait for a robot. A waiter tests the robot's state under the lock that announcing
/// takes, so it cannot miss a change that is announced after it was made. Thread-safe.
class RobotEvents {
public:
  enum Event { Connect, ConnectOrFailure, RunExit, kEventCount };

  /// Keeps the robot from being destroyed, for a thread that may still be in it when what it does
  /// or awaits has let another thread go on to the destructor.
  class Visit {
  public:
    explicit Visit(RobotEvents& events);
    ~Visit();
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

  private:
    RobotEvents& events_;
  };

  void announce(Event event);

  /// Waits until `isOver` says so; it is told whether `event` was announced since the wait began.
  /// False when `milliseconds`, unless 0, passed first. It is a Visit.
  bool waitUntil(Event event, unsigned int milliseconds,
                 const std::function<bool(bool announced)>& isOver);

  /// Counts every event as announced from now on, and waits for every Visit to end.
  void dismissVisitors();

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<unsigned int, kEventCount> announcements_{};
  int visitors_ = 0;
  bool dismissed_ = false;
};
