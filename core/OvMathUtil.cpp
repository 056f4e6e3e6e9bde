/*
 * Does angle and distance arithmetic in degrees on top of the standard library's radian functions.
 * `normalizeAngle` brings angles into one range, which lets `isAngleBetween` compare them as plain
 * numbers.
 */
#include "core/OvMathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

double OvMathUtil::cosDeg(double degrees) {
  return std::cos(degToRad(degrees));
}

double OvMathUtil::sinDeg(double degrees) {
  return std::sin(degToRad(degrees));
}

double OvMathUtil::atan2Deg(double y, double x) {
  return radToDeg(std::atan2(y, x));
}

double OvMathUtil::distance(double x1, double y1, double x2, double y2) {
  return std::sqrt(squaredDistance(x1, y1, x2, y2));
}

double OvMathUtil::squaredDistance(double x1, double y1, double x2, double y2) {
  return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

double OvMathUtil::normalizeAngle(double angle) {
  // Adding zero turns the -0 of a whole negative turn into 0.
  angle = std::fmod(angle, 360) + 0.0;
  // fmod leaves less than a full turn either way, so one correction is enough: 270 becomes -90,
  // and -180 becomes 180.
  if (angle <= -180) {
    return angle + 360;
  }
  return angle > 180 ? angle - 360 : angle;
}

bool OvMathUtil::isAngleBetween(double angle, double start, double end) {
  angle = normalizeAngle(angle);
  start = normalizeAngle(start);
  end = normalizeAngle(end);
  // The arc crosses 180. From 170 to -170, 175 passes the first test and -175 the second.
  if (start > end) {
    return angle > start || angle < end;
  }
  return angle > start && angle < end;
}

double OvMathUtil::absValue(double value) {
  return std::fabs(value);
}

int OvMathUtil::roundToInt(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  using Limits = std::numeric_limits<int>;
  // The clamp comes before the cast, because converting a double outside int's range is undefined.
  // 2.5 gives floor(2.99) = 2, and 2.6 gives 3.
  return static_cast<int>(
      std::clamp<double>(std::floor(value + 0.49), Limits::min(), Limits::max()));
}
