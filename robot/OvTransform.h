#pragma once

#include <list>

#include "core/OvPose.h"

/// Carries poses from one planar frame into another: a rotation, then a translation. At first it is
/// the identity.
class OvTransform {
public:
  OvTransform() = default;
  OvTransform(const OvPose& start, const OvPose& end) { setTransform(start, end); }
  virtual ~OvTransform() = default;
  OvTransform(const OvTransform&) = default;
  OvTransform& operator=(const OvTransform&) = default;

  /// Rotates by the heading of `pose`, then translates by its position.
  void setTransform(const OvPose& pose);

  /// Takes `start` onto `end`.
  void setTransform(const OvPose& start, const OvPose& end);

  OvPose apply(const OvPose& pose) const;
  OvPose applyInverse(const OvPose& pose) const;

  /// The time stamp stays.
  OvPoseWithTime apply(const OvPoseWithTime& pose) const;

  /// Transform every pose in place.
  void apply(const std::list<OvPose*>& poses) const;
  void apply(const std::list<OvPoseWithTime*>& poses) const;

  /// The rotation in degrees.
  double getTh() const { return th_; }

private:
  void setRotation(double th);

  double x_ = 0;
  double y_ = 0;
  double th_ = 0;
  double cosTh_ = 1;
  double sinNegTh_ = 0;
};
