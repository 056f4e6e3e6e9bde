#pragma once

#include <string>

#include "core/Format.h"
#include "core/OvMutex.h"
#include "core/OvPose.h"
#include "robot/OvTransform.h"

class OvRobot;

/// A device that keeps range readings, such as a laser: those of the moment (current) and those
/// gathered over time (cumulative). Millimetres and degrees throughout.
///
/// The robot borrows it, and holds `lockDevice` around each query. It takes the smallest distance
/// that any of its devices gives, so for an empty region a device should give its greatest range.
class OvRangeSensor {
public:
  explicit OvRangeSensor(const char* name = "") : name_(orEmpty(name)) {}
  virtual ~OvRangeSensor() = default;

  virtual const char* getName() const { return name_.c_str(); }

  /// Called when the device is added to a robot.
  virtual void setRobot(OvRobot* robot) { robot_ = robot; }
  OvRobot* getRobot() const { return robot_; }

  /// The distance of the closest reading between the two angles; its angle goes to `angle`.
  virtual double currentReadingPolar(double startAngle, double endAngle, double* angle) = 0;
  virtual double cumulativeReadingPolar(double startAngle, double endAngle, double* angle) = 0;

  /// The distance of the closest reading inside the box; its position goes to `pose`.
  virtual double currentReadingBox(double x1, double y1, double x2, double y2, OvPose* pose) = 0;
  virtual double cumulativeReadingBox(double x1, double y1, double x2, double y2, OvPose* pose) = 0;

  /// Moves the stored readings. `flag` is passed on as the robot's caller gave it; the device
  /// decides what it means.
  virtual void applyTransform(const OvTransform& transform, bool flag) = 0;

  /// Both return the codes of OvMutex.
  virtual int lockDevice() { return mutex_.lock(); }
  virtual int unlockDevice() { return mutex_.unlock(); }

private:
  std::string name_;
  OvRobot* robot_ = nullptr;
  OvMutex mutex_;
};
