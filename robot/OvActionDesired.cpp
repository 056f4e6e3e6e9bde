/*
 * Keeps an action's wishes as channels, each set with a value and a strength, and combines them
 * with those of others. An absolute heading waits outside the channels, so makeHeadingRelative()
 * must run before merging or averaging can take it into account. An average is built by
 * startAverage(), addAverage() for each contributor, then endAverage().
 */
#include "robot/OvActionDesired.h"

#include "core/OvMathUtil.h"

void OvActionDesired::setVel(double value, double strength) {
  channels_[kVel].setDesired(value, strength);
}

void OvActionDesired::setDeltaHeading(double value, double strength) {
  channels_[kDeltaHeading].setDesired(value, strength);
}

void OvActionDesired::setRotVel(double value, double strength) {
  channels_[kRotVel].setDesired(value, strength);
}

void OvActionDesired::setMaxVel(double value, double strength) {
  channels_[kMaxVel].setDesired(value, strength);
}

void OvActionDesired::setMaxNegVel(double value, double strength) {
  channels_[kMaxNegVel].setDesired(value, strength);
}

void OvActionDesired::setMaxRotVel(double value, double strength) {
  channels_[kMaxRotVel].setDesired(value, strength);
}

void OvActionDesired::setTransAccel(double value, double strength) {
  channels_[kTransAccel].setDesired(value, strength);
}

void OvActionDesired::setTransDecel(double value, double strength) {
  channels_[kTransDecel].setDesired(value, strength);
}

void OvActionDesired::setRotAccel(double value, double strength) {
  channels_[kRotAccel].setDesired(value, strength);
}

void OvActionDesired::setRotDecel(double value, double strength) {
  channels_[kRotDecel].setDesired(value, strength);
}

void OvActionDesired::setHeading(double heading, double strength) {
  heading_ = heading;
  headingStrength_ = strength;
  headingSet_ = true;
}

void OvActionDesired::makeHeadingRelative(double robotHeading) {
  // A wish for 90 with the robot at 60 becomes a change of 30, replacing any change set directly.
  // Clearing the flag afterwards keeps a second call from converting the same heading again.
  if (headingSet_) {
    setDeltaHeading(OvMathUtil::subtractAngles(heading_, robotHeading), headingStrength_);
  }
  headingSet_ = false;
}

void OvActionDesired::reset() {
  for (OvActionDesiredChannel& channel : channels_) {
    channel.reset();
  }
  // The heading and its strength can stay, since they are read only while this flag is set.
  headingSet_ = false;
}

void OvActionDesired::merge(const OvActionDesired* other) {
  combine(other, &OvActionDesiredChannel::merge, kDeltaHeading, kRotVel);
}

void OvActionDesired::startAverage() {
  for (OvActionDesiredChannel& channel : channels_) {
    channel.startAverage();
  }
}

void OvActionDesired::addAverage(const OvActionDesired* other) {
  combine(other, &OvActionDesiredChannel::addAverage, kRotVel, kDeltaHeading);
}

void OvActionDesired::endAverage() {
  for (OvActionDesiredChannel& channel : channels_) {
    channel.endAverage();
  }
}

void OvActionDesired::combine(const OvActionDesired* other, Combination combination,
                              Channel preferredTurn, Channel otherTurn) {
  if (other == nullptr) {
    return;
  }
  // Keeps a turn already chosen here from being mixed with the other kind: if this object has a
  // rotational velocity, merge() ignores the other's change of heading. The choice is made before
  // the loop, which changes the strengths. With neither set, no channel is skipped.
  int skipped = kChannelCount;
  if (channels_[preferredTurn].getStrength() > 0) {
    skipped = otherTurn;
  } else if (channels_[otherTurn].getStrength() > 0) {
    skipped = preferredTurn;
  }
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (channel != skipped) {
      (channels_[channel].*combination)(&other->channels_[channel]);
    }
  }
}
