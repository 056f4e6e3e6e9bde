/*
 * Keeps a running sum beside the queue of values, so an average takes one division whatever the
 * window's size.
 */
#include "core/OvMovingAverage.h"

#include <limits>

void OvMovingAverage::add(double value) {
  sum_ += value;
  values_.push_back(value);
  dropExcess();
}

double OvMovingAverage::getAverage() const {
  return values_.empty() ? std::numeric_limits<double>::quiet_NaN()
                         : sum_ / static_cast<double>(values_.size());
}

void OvMovingAverage::clear() {
  values_.clear();
  sum_ = 0;
}

void OvMovingAverage::setWindowSize(int windowSize) {
  windowSize_ = windowSize;
  dropExcess();
}

void OvMovingAverage::dropExcess() {
  // With a window of 3, adding 4 to 1, 2, 3 drops the 1 and leaves a sum of 9. A window of zero or
  // less empties the queue.
  while (!values_.empty() && static_cast<int>(values_.size()) > windowSize_) {
    sum_ -= values_.front();
    values_.pop_front();
  }
}
