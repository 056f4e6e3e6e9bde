#pragma once

#include "core/OvPose.h"
#include "core/OvTime.h"
#include "robot/OvTransform.h"

/// A range sensor at a fixed place on the robot, such as a sonar disc, and its last reading.
/// Millimetres and degrees throughout. Not thread-safe: the robot's lock guards its readings.
class OvSensorReading {
public:
  /// The sensor's place and direction on the robot.
  explicit OvSensorReading(double x = 0, double y = 0, double th = 0);
  virtual ~OvSensorReading() = default;

  /// Stores a range along the sensor's direction. `toGlobal` leads from the robot's coordinates to
  /// the global ones, and `counter` is the robot's cycle counter.
  void storeReading(int range, const OvPose& robotPose, const OvPose& encoderPose,
                    const OvTransform& toGlobal, int counter, OvTime time);

  /// The same for an offset from the sensor, along the robot's axes.
  void storeReadingXY(int x, int y, const OvPose& robotPose, const OvPose& encoderPose,
                      const OvTransform& toGlobal, int counter, OvTime time);

  /// Moves the sensor; the stored reading stays. Unless forced, a negligible change is ignored.
  void resetSensorPosition(double x, double y, double th, bool force = false);

  /// Moves what is stored in global coordinates: the reading, and the robot's pose at the time.
  void applyTransform(const OvTransform& transform);

  /// 5000 until the first reading.
  int getRange() const { return range_; }

  bool isFromCycle(int counter) const { return counter_ == counter; }
  int getCounterAtReading() const { return counter_; }
  OvTime getTimeOfReading() const { return timeOfReading_; }

  /// The reading in global coordinates; (-1, -1) until the first.
  OvPose getReadingPose() const { return readingPose_; }
  double getReadingX() const { return readingPose_.getX(); }
  double getReadingY() const { return readingPose_.getY(); }

  /// The reading in the robot's coordinates.
  OvPose getLocalReadingPose() const { return localReadingPose_; }
  double getLocalReadingX() const { return localReadingPose_.getX(); }
  double getLocalReadingY() const { return localReadingPose_.getY(); }

  /// Where the robot was; (-1, -1, -1) until the first reading.
  OvPose getRobotPoseAtReading() const { return robotPoseAtReading_; }
  double getRobotXAtReading() const { return robotPoseAtReading_.getX(); }
  double getRobotYAtReading() const { return robotPoseAtReading_.getY(); }
  double getRobotThAtReading() const { return robotPoseAtReading_.getTh(); }
  OvPose getEncoderPoseAtReading() const { return encoderPoseAtReading_; }

  /// The sensor's place on the robot, and the direction in which it faces.
  OvPose getSensorPosition() const { return sensorPose_; }
  double getSensorX() const { return sensorPose_.getX(); }
  double getSensorY() const { return sensorPose_.getY(); }
  double getSensorTh() const { return sensorPose_.getTh(); }
  double getSensorCos() const { return sensorCos_; }
  double getSensorSin() const { return sensorSin_; }

  /// The same place as seen from the robot's centre.
  double getSensorDistance() const { return sensorDistance_; }
  double getSensorAngle() const { return sensorAngle_; }

private:
  static constexpr int kRangeBeforeFirstReading = 5000;

  void placeReading(double offsetX, double offsetY, const OvTransform& toGlobal);

  int range_ = kRangeBeforeFirstReading;
  int counter_ = 0;
  OvTime timeOfReading_;
  OvPose readingPose_{-1, -1, 0};
  OvPose localReadingPose_;
  OvPose robotPoseAtReading_{-1, -1, -1};
  OvPose encoderPoseAtReading_;

  OvPose sensorPose_;
  double sensorCos_ = 1;
  double sensorSin_ = 0;
  double sensorDistance_ = 0;
  double sensorAngle_ = 0;
};
