#include "tests/fuzz/RobotUser.h"

void RobotUser::ask(int wish, double amount) {
  OvRobot& robot = *getRobot();
  switch (wish % kWishCount) {
    case kVel:
      return robot.setVel(amount);
    case kVel2:
      return robot.setVel2(amount, robot.getRightVel());
    case kMove:
      return robot.move(amount);
    case kRotVel:
      return robot.setRotVel(amount);
    case kHeading:
      return robot.setDeltaHeading(amount);
    case kStop:
      return robot.stop();
    case kRelocate:
      return robot.setCurrentPose(OvPose(amount, -amount, amount));
    default:
      return robot.clearDirectCommands();
  }
}

OvActionDesired* RobotUser::fire(OvActionDesired* /*currentDesired*/) {
  OvRobot& robot = *getRobot();
  const bool blocked = robot.isTableIRTriggered1() || robot.isTableIRTriggered2() ||
                       robot.isTableIRTriggered3() || robot.isTableIRTriggered4();
  const bool arrived = robot.isMoveDone() && robot.isHeadingDone();

  desired_ = OvActionDesired();
  desired_.setVel(blocked ? robot.getVel() : robot.getClosestSonarRange(-90, 90));
  desired_.setMaxVel(robot.getAnalogInput(robot.getAnalogInputCount() - 1));
  desired_.setTransAccel(robot.getLeftEncoder());
  desired_.setRotAccel(robot.getRightEncoder());
  if (arrived && robot.getDigitalOutput(0) == 0) {
    desired_.setDeltaHeading(robot.getControlHeading());
  } else {
    desired_.setRotVel(robot.getRotVel());
  }
  return &desired_;
}
