#pragma once

#include <ctime>

/// Counts events by whole seconds of the wall clock.
class RateCounter {
public:
  void count() {
    const std::time_t now = std::time(nullptr);
    if (now != second_) {
      second_ = now;
      lastSecond_ = thisSecond_;
      thisSecond_ = 0;
    }
    ++thisSecond_;
  }

  /// The count of the last whole second.
  int perSecond() const {
    const std::time_t now = std::time(nullptr);
    if (now == second_) {
      return lastSecond_;
    }
    return now == second_ + 1 ? thisSecond_ : 0;
  }

private:
  std::time_t second_ = 0;
  int thisSecond_ = 0;
  int lastSecond_ = 0;
};
