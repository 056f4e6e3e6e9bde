#pragma once

#include <cstdint>

#include "core/OvPose.h"
#include "core/OvTime.h"

class Odometry;
class OvActionDesired;
class OvRobotPacketSender;
class OvRobotParams;

/// The limits of one kind of motion: in mm/s and mm/s^2, or in degrees/s and degrees/s^2.
struct MotionLimits {
  double velMax = 0;
  double accel = 0;
  double decel = 0;
};

/// Keeps a robot's direct motion requests, and sends the controller what brings it up to date with
/// them or with the actions' wishes. OvRobot describes the operations that it passes on.
class MotionControl {
public:
  /// What the robot knows and wants in the present cycle.
  struct Situation {
    const OvRobotParams& params;
    const OvActionDesired& desired;
    MotionLimits transLimits;
    MotionLimits rotLimits;
    double absoluteMaxRotVel;
    double measuredVel;
  };

  /// Both are borrowed.
  MotionControl(OvRobotPacketSender& sender, const Odometry& odometry)
      : sender_(sender), odometry_(odometry) {}

  /// Forgets every request and all that was sent, and restores the two times below.
  void reset();

  void setVel(double velocity);
  void setVel2(double left, double right);
  void move(double distance);
  void setHeading(double heading);
  void setRotVel(double velocity);
  void stop();
  void clearDirectCommands();
  bool hasDirectCommands() const;

  bool isMoveDone(double delta, const OvRobotParams& params) const;
  bool isHeadingDone(double delta) const;

  void setDirectOverrideTime(int milliseconds);
  int getDirectOverrideTime() const { return directPrecedenceTime_; }
  void setCommandResendTime(int milliseconds);
  int getCommandResendTime() const { return stateReflectionRefreshTime_; }

  /// Once a cycle.
  void reflect(const Situation& situation);

private:
  static constexpr int kDefaultRefreshMs = 500;

  /// `None` leaves the motion to the actions; `Idle` keeps it from them but has nothing to send.
  enum class TransType { None, Idle, Velocity, Wheels, Moving, MoveRequested };
  enum class RotType { None, Idle, Heading, Velocity };

  struct Translation {
    TransType type = TransType::None;
    double value = 0;  ///< a velocity, the left wheel's velocity or a distance
    double rightValue = 0;
    OvTime requestTime;
    OvPose moveStartPose;

    TransType lastType = TransType::None;
    int lastValue = 0;
    int lastRightValue = 0;
    OvTime lastSentTime;
    MotionLimits lastSentLimits;

    bool actionsDrive = false;
  };

  struct Rotation {
    RotType type = RotType::None;
    double value = 0;  ///< a global heading or a velocity
    OvTime requestTime;

    RotType lastType = RotType::None;
    int lastValue = 0;
    OvTime lastSentTime;
    MotionLimits lastSentLimits;

    bool actionsDrive = false;
  };

  /// How the actions want the robot to turn.
  struct Turn {
    enum Kind { Stop, Heading, Velocity };
    Kind kind = Velocity;
    int value = 0;
  };

  /// The commands that set the members of a MotionLimits.
  struct LimitCommands {
    std::uint8_t velMax;
    std::uint8_t accel;  ///< negated, the deceleration
  };

  void requestTranslation(TransType type, double value, double rightValue);
  void requestRotation(RotType type, double value);
  double distanceMoved() const;
  bool takesPrecedence(OvTime requestTime) const;
  bool isRefreshDue(OvTime lastSentTime) const;
  bool isRefreshOverdue(OvTime lastSentTime) const;

  void reflectDirectTranslation(const Situation& situation);
  void reflectMoveCommand(int distance);
  bool driveMoveByVelocity(const Situation& situation);
  void reflectActionTranslation(const Situation& situation);
  void reflectDirectRotation(const Situation& situation);
  void reflectActionRotationLimits(const Situation& situation);
  void reflectActionRotation(const OvActionDesired& desired);
  void sendPulse();

  void sendLimits(const MotionLimits& limits, MotionLimits& lastSent, LimitCommands commands,
                  const OvRobotParams& params);
  void sendLimit(std::uint8_t command, double limit, double& lastSent, int sign = 1);
  void send(std::uint8_t command, double value);

  OvRobotPacketSender& sender_;
  const Odometry& odometry_;
  Translation trans_;
  Rotation rot_;
  int lastActionVel_ = 0;
  Turn lastActionTurn_;
  OvTime lastPulseTime_;
  int directPrecedenceTime_ = 0;
  int stateReflectionRefreshTime_ = kDefaultRefreshMs;
};
