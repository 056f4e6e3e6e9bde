#pragma once

#include "robot/OvAction.h"
#include "robot/OvRobot.h"

/// A program that uses a robot: it reads what the controller has reported, and steers by it, so
/// that those values reach the state reflector. It must outlive the robot.
class RobotUser : public OvAction {
public:
  enum Wish : int { kActions, kVel, kVel2, kMove, kRotVel, kHeading, kStop, kRelocate, kWishCount };

  void attachTo(OvRobot& robot) { robot.addAction(this, 0); }

  /// `wish` is taken modulo kWishCount.
  void ask(int wish, double amount);

  OvActionDesired* fire(OvActionDesired* currentDesired) override;

private:
  OvActionDesired desired_;
};
