#pragma once

#include "core/OvFunctor.h"
#include "core/OvPose.h"
#include "robot/OvTransform.h"

/// Follows the controller's position counters through three poses: the raw pose, which adds up the
/// steps as they come; the encoder pose, which has the heading correction applied; and the global
/// pose, which is the encoder pose after the encoder transform.
class Odometry {
public:
  /// Gets a step (mm, degrees, and its time) and returns the change of heading to use instead.
  using HeadingCorrection = OvRetFunctor1<double, OvPoseWithTime>;

  /// A position in the controller's units. Only the low 15 bits of `x` and `y` count.
  struct Counters {
    int x = 0;
    int y = 0;
    int th = 0;
  };

  /// The next counters may start anywhere; the global pose will go on from where it is.
  void restart() { firstMotorPacket_ = true; }

  /// The step from the last counters to these. After a `restart` there is none, and the raw and
  /// encoder poses are put where the counters say.
  OvPoseWithTime measureStep(const Counters& counters, double mmPerUnit, double radiansPerUnit,
                             OvTime time);

  /// Moves the three poses by `step`.
  void advance(const OvPoseWithTime& step);

  const OvPoseWithTime& getRawPose() const { return rawPose_; }
  const OvPoseWithTime& getEncoderPose() const { return encoderPose_; }
  const OvPose& getGlobalPose() const { return globalPose_; }

  /// Setting it moves the global pose.
  const OvTransform& getEncoderTransform() const { return encoderTransform_; }
  void setEncoderTransform(const OvTransform& transform);

  /// Leaves the global pose where it is.
  void setEncoderPose(const OvPose& pose);

  /// The heading that the controller must be given for the robot to face `globalHeading`.
  double toControllerHeading(double globalHeading) const;

  /// Borrowed; may be null.
  HeadingCorrection* getHeadingCorrection() const { return headingCorrection_; }
  void setHeadingCorrection(HeadingCorrection* correction) { headingCorrection_ = correction; }

private:
  bool firstMotorPacket_ = true;
  Counters last_;
  OvPoseWithTime rawPose_;
  OvPoseWithTime encoderPose_;
  OvPose globalPose_;
  OvTransform encoderTransform_;
  HeadingCorrection* headingCorrection_ = nullptr;
};
