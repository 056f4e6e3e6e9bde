#pragma once

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double toMs(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

/// For what a measurement rests on: no figure is better than a wrong one.
inline void require(bool holds, const std::string& failure) {
  if (!holds) {
    throw std::runtime_error(failure);
  }
}

/// Durations of one kind.
class Timings {
public:
  void add(Clock::duration duration) { durations_.push_back(duration); }

  /// Runs `work` that many times, and adds the duration of each.
  template <typename Work>
  void take(int count, Work work) {
    for (int index = 0; index < count; ++index) {
      const Clock::time_point start = Clock::now();
      work();
      add(Clock::now() - start);
    }
  }

  double medianMs() const { return percentileMs(50); }

  double percentileMs(int percent) const {
    require(!durations_.empty(), "nothing was timed");
    std::vector<Clock::duration> sorted = durations_;
    std::sort(sorted.begin(), sorted.end());
    return toMs(sorted[(sorted.size() - 1) * percent / 100]);
  }

private:
  std::vector<Clock::duration> durations_;
};
