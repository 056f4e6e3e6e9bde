#pragma once

#include <array>

#include "robot/OvActionDesiredChannel.h"

/// What an action wants the robot to do: a value for each quantity that it cares about, with a
/// strength from 0 (no wish) to 1. A plain value.
class OvActionDesired {
public:
  static constexpr double kFullStrength = OvActionDesiredChannel::kFullStrength;

  OvActionDesired() = default;
  virtual ~OvActionDesired() = default;
  OvActionDesired(const OvActionDesired&) = default;
  OvActionDesired& operator=(const OvActionDesired&) = default;

  /// In mm/s.
  virtual void setVel(double value, double strength = kFullStrength);
  virtual double getVel() const { return channels_[kVel].getDesired(); }
  virtual double getVelStrength() const { return channels_[kVel].getStrength(); }

  /// Degrees from the present heading.
  virtual void setDeltaHeading(double value, double strength = kFullStrength);
  virtual double getDeltaHeading() const { return channels_[kDeltaHeading].getDesired(); }
  virtual double getDeltaHeadingStrength() const { return channels_[kDeltaHeading].getStrength(); }

  /// In degrees/s.
  virtual void setRotVel(double value, double strength = kFullStrength);
  virtual double getRotVel() const { return channels_[kRotVel].getDesired(); }
  virtual double getRotVelStrength() const { return channels_[kRotVel].getStrength(); }

  /// In mm/s.
  virtual void setMaxVel(double value, double strength = kFullStrength);
  virtual double getMaxVel() const { return channels_[kMaxVel].getDesired(); }
  virtual double getMaxVelStrength() const { return channels_[kMaxVel].getStrength(); }

  /// In mm/s backwards, as a magnitude.
  virtual void setMaxNegVel(double value, double strength = kFullStrength);
  virtual double getMaxNegVel() const { return channels_[kMaxNegVel].getDesired(); }
  virtual double getMaxNegVelStrength() const { return channels_[kMaxNegVel].getStrength(); }

  /// In degrees/s.
  virtual void setMaxRotVel(double value, double strength = kFullStrength);
  virtual double getMaxRotVel() const { return channels_[kMaxRotVel].getDesired(); }
  virtual double getMaxRotVelStrength() const { return channels_[kMaxRotVel].getStrength(); }

  /// In mm/s^2.
  virtual void setTransAccel(double value, double strength = kFullStrength);
  virtual double getTransAccel() const { return channels_[kTransAccel].getDesired(); }
  virtual double getTransAccelStrength() const { return channels_[kTransAccel].getStrength(); }

  /// In mm/s^2.
  virtual void setTransDecel(double value, double strength = kFullStrength);
  virtual double getTransDecel() const { return channels_[kTransDecel].getDesired(); }
  virtual double getTransDecelStrength() const { return channels_[kTransDecel].getStrength(); }

  /// In degrees/s^2.
  virtual void setRotAccel(double value, double strength = kFullStrength);
  virtual double getRotAccel() const { return channels_[kRotAccel].getDesired(); }
  virtual double getRotAccelStrength() const { return channels_[kRotAccel].getStrength(); }

  /// In degrees/s^2.
  virtual void setRotDecel(double value, double strength = kFullStrength);
  virtual double getRotDecel() const { return channels_[kRotDecel].getDesired(); }
  virtual double getRotDecelStrength() const { return channels_[kRotDecel].getStrength(); }

  /// A global heading in degrees. It takes part in merges and averages only once
  /// `makeHeadingRelative`, which the resolver calls, has turned it into a change of heading.
  virtual void setHeading(double heading, double strength = kFullStrength);
  virtual double getHeading() const { return heading_; }
  virtual double getHeadingStrength() const { return headingStrength_; }
  virtual void makeHeadingRelative(double robotHeading);

  /// Withdraws every wish.
  virtual void reset();

  /// Merges channel by channel; null is ignored. A desire that already turns one way, by a change
  /// of heading or by a velocity, does not take up the other way. With both, the heading counts.
  virtual void merge(const OvActionDesired* other);

  /// Averages channel by channel; null is ignored. Turning is treated as in `merge`, but with both
  /// ways set, the velocity counts.
  virtual void startAverage();
  virtual void addAverage(const OvActionDesired* other);
  virtual void endAverage();

private:
  enum Channel : int {
    kVel,
    kDeltaHeading,
    kRotVel,
    kMaxVel,
    kMaxNegVel,
    kMaxRotVel,
    kTransAccel,
    kTransDecel,
    kRotAccel,
    kRotDecel,
    kChannelCount,
  };
  using Combination = void (OvActionDesiredChannel::*)(const OvActionDesiredChannel*);

  void combine(const OvActionDesired* other, Combination combination, Channel preferredTurn,
               Channel otherTurn);

  std::array<OvActionDesiredChannel, kChannelCount> channels_;
  double heading_ = 0;
  double headingStrength_ = 0;
  bool headingSet_ = false;
};
