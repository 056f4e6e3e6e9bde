/*
 * Keeps where a range sensor sits on the robot and turns its latest range into a point, both in
 * the robot's coordinates and in global ones. Setting the sensor's position caches the sine and
 * cosine that later ranges are projected with, so a move affects only readings stored afterwards.
 * Both ways of storing end in the same placing step.
 */
#include "robot/OvSensorReading.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNegligibleAngle = 0.00001;
constexpr double kLargestRange = std::numeric_limits<int>::max();

}  // namespace

OvSensorReading::OvSensorReading(double x, double y, double th) {
  resetSensorPosition(x, y, th, true);
}

void OvSensorReading::storeReading(int range, const OvPose& robotPose, const OvPose& encoderPose,
                                   const OvTransform& toGlobal, int counter, OvTime time) {
  range_ = range;
  counter_ = counter;
  timeOfReading_ = time;
  robotPoseAtReading_ = robotPose;
  encoderPoseAtReading_ = encoderPose;
  // A range of 1000 from a sensor at (100, 50) facing 90 degrees has the offset (0, 1000) and
  // lands at (100, 1050) on the robot.
  placeReading(range * sensorCos_, range * sensorSin_, toGlobal);
}

void OvSensorReading::storeReadingXY(int x, int y, const OvPose& robotPose,
                                     const OvPose& encoderPose, const OvTransform& toGlobal,
                                     int counter, OvTime time) {
  // In doubles, since the square of anything beyond 46 m overflows an int.
  const double range = std::min(OvMathUtil::distance(0, 0, x, y), kLargestRange);
  storeReading(static_cast<int>(range), robotPose, encoderPose, toGlobal, counter, time);
  // Must come second, because `storeReading` has just placed the point along the sensor's
  // direction. For (300, 400) the range is 500, but the point belongs at the offset itself.
  placeReading(x, y, toGlobal);
}

void OvSensorReading::placeReading(double offsetX, double offsetY, const OvTransform& toGlobal) {
  localReadingPose_ = OvPose(getSensorX() + offsetX, getSensorY() + offsetY);
  readingPose_ = toGlobal.apply(localReadingPose_);
}

void OvSensorReading::resetSensorPosition(double x, double y, double th, bool force) {
  if (!force && x == getSensorX() && y == getSensorY() &&
      std::abs(th - getSensorTh()) < kNegligibleAngle) {
    return;
  }
  sensorPose_.setPose(x, y, th);
  sensorCos_ = OvMathUtil::cosDeg(th);
  sensorSin_ = OvMathUtil::sinDeg(th);
  sensorDistance_ = OvMathUtil::distance(0, 0, x, y);
  sensorAngle_ = OvMathUtil::atan2Deg(y, x);
}

// The local reading and the encoder pose stay, as neither is in global coordinates.
void OvSensorReading::applyTransform(const OvTransform& transform) {
  readingPose_ = transform.apply(readingPose_);
  robotPoseAtReading_ = transform.apply(robotPoseAtReading_);
}
