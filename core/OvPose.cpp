/*
 * Hands the pose's coordinates to OvMathUtil for distances and directions, and changes a pose
 * through its setters.
 */
#include "core/OvPose.h"

#include "core/OvLog.h"

void OvPose::setPose(double x, double y, double th) {
  setX(x);
  setY(y);
  setTh(th);
}

void OvPose::setPose(const OvPose& other) {
  // Goes through the setters because `other` may hold a heading straight from its constructor: 270
  // arrives here as -90.
  setPose(other.x_, other.y_, other.th_);
}

double OvPose::distanceTo(const OvPose& other) const {
  return OvMathUtil::distance(x_, y_, other.x_, other.y_);
}

double OvPose::squaredDistanceTo(const OvPose& other) const {
  return OvMathUtil::squaredDistance(x_, y_, other.x_, other.y_);
}

double OvPose::angleTo(const OvPose& other) const {
  return OvMathUtil::atan2Deg(other.y_ - y_, other.x_ - x_);
}

void OvPose::log() const {
  OvLog::log(OvLog::Terse, "%.0f %.0f %.1f", x_, y_, th_);
}
