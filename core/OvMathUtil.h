#pragma once

/// Angles in degrees, distances and rounding.
class OvMathUtil {
public:
  static constexpr double kPi = 3.141592653589793;

  static double radToDeg(double radians) { return radians * 180 / kPi; }
  static double degToRad(double degrees) { return degrees * kPi / 180; }
  static double cosDeg(double degrees);
  static double sinDeg(double degrees);
  static double atan2Deg(double y, double x);

  static double distance(double x1, double y1, double x2, double y2);
  static double squaredDistance(double x1, double y1, double x2, double y2);

  /// The same direction within (-180, 180].
  static double normalizeAngle(double angle);
  static double addAngles(double a, double b) { return normalizeAngle(a + b); }
  static double subtractAngles(double a, double b) { return normalizeAngle(a - b); }

  /// Whether `angle` lies strictly inside the counter-clockwise arc from `start` to `end`.
  static bool isAngleBetween(double angle, double start, double end);

  static double absValue(double value);

  /// floor(value + 0.49), so an exact half rounds down. Saturates; not-a-number gives 0.
  static int roundToInt(double value);
};
