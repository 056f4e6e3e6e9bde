#pragma once

#include <deque>

/// The average of the last few values added.
class OvMovingAverage {
public:
  explicit OvMovingAverage(int windowSize) : windowSize_(windowSize) {}

  void add(double value);

  /// Not-a-number while no value is held.
  double getAverage() const;

  void clear();

  /// Drops the oldest values at once when the window shrinks.
  void setWindowSize(int windowSize);
  int getWindowSize() const { return windowSize_; }

private:
  void dropExcess();

  int windowSize_;
  double sum_ = 0;
  std::deque<double> values_;  ///< oldest first
};
