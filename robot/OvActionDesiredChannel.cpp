/*
 * Combines strength-weighted wishes for one quantity in two ways: a merge changes the channel at
 * once, while an average gathers two sums between its start and end calls and writes back only
 * then.
 */
#include "robot/OvActionDesiredChannel.h"

#include <algorithm>

void OvActionDesiredChannel::setDesired(double desired, double strength) {
  desired_ = desired;
  strength_ = strength >= kLeastStrength ? std::min(strength, kFullStrength) : 0;
}

void OvActionDesiredChannel::merge(const OvActionDesiredChannel* other) {
  const double own = strength_;
  const double taken =
      own + other->strength_ > kFullStrength ? kFullStrength - own : other->strength_;
  strength_ = own + taken;
  // Holding 100 at 0.7 and offered 200 at 0.5, the channel takes only 0.3 of it and ends at 130
  // with full strength.
  if (strength_ > kLeastStrength) {
    desired_ = (own * desired_ + taken * other->desired_) / strength_;
  }
}

void OvActionDesiredChannel::startAverage() {
  desiredSum_ = desired_ * strength_;
  strengthSum_ = strength_;
}

void OvActionDesiredChannel::addAverage(const OvActionDesiredChannel* other) {
  desiredSum_ += other->desired_ * other->strength_;
  strengthSum_ += other->strength_;
}

void OvActionDesiredChannel::endAverage() {
  setDesired(strengthSum_ >= kLeastStrength ? desiredSum_ / strengthSum_ : desired_, strengthSum_);
}
