/*
 * Turns stored motion requests into controller commands. The setters only store a translation and
 * a rotation request, except that stop() also sends at once; reflect(), called once a cycle, then
 * decides for each of the two whether the direct request or the actions' wish goes out. What was
 * last sent is kept beside each request, so an unchanged command can wait until its refresh time
 * has run out. The direct and the action path share the record of sent limits.
 */
#include "robot/MotionControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/OvLog.h"
#include "core/OvMathUtil.h"
#include "robot/Odometry.h"
#include "robot/OvActionDesired.h"
#include "robot/OvRobotPacketSender.h"
#include "robot/OvRobotParams.h"

namespace {

constexpr int kLargestArgument = std::numeric_limits<std::int16_t>::max();
constexpr int kDecelerationSign = -1;

// What "done" means when the caller gives no margin.
constexpr double kNoMargin = 0.001;
constexpr double kMoveDoneDist = 40;
constexpr double kHeadingDoneDiff = 3;

// A move on a controller that has no command for it.
constexpr double kMoveDeceleration = 200;
constexpr double kMoveArrivalDist = 10;
constexpr double kMoveArrivalVel = 30;

/// An acceleration this small means "leave the controller's own".
bool isAccelerationSet(double acceleration) {
  return std::abs(acceleration) > 1;
}

/// Saturates, since a value cut to 16 bits could reverse the robot.
int toArgument(double value) {
  return std::clamp(OvMathUtil::roundToInt(value), -kLargestArgument, kLargestArgument);
}

int toWheelUnits(double velocity, double divisor) {
  using Byte = std::numeric_limits<std::int8_t>;
  // A divisor of 0 gives 0. With a divisor of 20, 500 mm/s becomes 25, and 3000 mm/s, which would
  // be 150, saturates at 127.
  return divisor == 0 ? 0
                      : std::clamp<int>(OvMathUtil::roundToInt(velocity / divisor), Byte::min(),
                                        Byte::max());
}

/// A negative maximum allows no motion; taken literally, it would force some.
double speedLimit(const MotionLimits& limits) {
  return std::max(limits.velMax, 0.0);
}

/// The velocity that the actions may have, given the limits that they and the robot set.
int limitActionVel(int velocity, const OvActionDesired& desired, double transVelMax) {
  // The actions' maxima can only tighten the robot's. With a robot limit of 750 and action maxima
  // of 300 forwards and -200 backwards, 500 becomes 300 and -500 becomes -200.
  const double maxVel =
      desired.getMaxVelStrength() > 0 ? std::min(desired.getMaxVel(), transVelMax) : transVelMax;
  const double maxBackwards = desired.getMaxNegVelStrength() > 0
                                  ? std::min(std::abs(desired.getMaxNegVel()), transVelMax)
                                  : transVelMax;
  return std::max(std::min(velocity, toArgument(maxVel)), toArgument(-maxBackwards));
}

double marginOr(double delta, double standard) {
  return std::abs(delta) < kNoMargin ? standard : delta;
}

}  // namespace

// The fresh records also zero the limits last sent, so a maximum velocity of 1 or more counts as
// changed and is sent again.
void MotionControl::reset() {
  trans_ = Translation();
  rot_ = Rotation();
  lastActionTurn_.kind = Turn::Velocity;
  lastPulseTime_.setToNow();
  directPrecedenceTime_ = 0;
  stateReflectionRefreshTime_ = kDefaultRefreshMs;
}

void MotionControl::setVel(double velocity) {
  requestTranslation(TransType::Velocity, velocity, 0);
}

void MotionControl::setVel2(double left, double right) {
  // The rotation goes first: requestRotation() cancels a wheel request already in place, so the
  // other order would wipe out the new one. Idle keeps the actions from turning the robot
  // meanwhile.
  requestRotation(RotType::Idle, 0);
  requestTranslation(TransType::Wheels, left, right);
}

void MotionControl::move(double distance) {
  requestTranslation(TransType::MoveRequested, distance, 0);
  trans_.moveStartPose = odometry_.getGlobalPose();
}

void MotionControl::setHeading(double heading) {
  requestRotation(RotType::Heading, heading);
}

void MotionControl::setRotVel(double velocity) {
  requestRotation(RotType::Velocity, velocity);
}

// Leaves the last-sent fields alone, since reflect() compares with them to notice a change. The
// request time starts the period in which the request overrides the actions, so repeating a
// request renews it.
void MotionControl::requestTranslation(TransType type, double value, double rightValue) {
  trans_.type = type;
  trans_.value = value;
  trans_.rightValue = rightValue;
  trans_.requestTime.setToNow();
}

void MotionControl::requestRotation(RotType type, double value) {
  rot_.type = type;
  rot_.value = value;
  rot_.requestTime.setToNow();
  // Wheel velocities turn the robot too, so they cannot stand beside another rotation.
  if (trans_.type == TransType::Wheels) {
    // Idle and not None, so that the actions do not take over the translation as a side effect.
    trans_.type = TransType::Idle;
    trans_.value = 0;
    trans_.rightValue = 0;
  }
}

// The zeros go out without waiting for the next cycle. The zero requests stored after them keep
// the actions from moving the robot until the override time runs out or the requests are cleared.
void MotionControl::stop() {
  send(RobotCommand::kVel, 0);
  send(RobotCommand::kRotVel, 0);
  setVel(0);
  setRotVel(0);
  lastActionVel_ = 0;
  lastActionTurn_.kind = Turn::Stop;
}

void MotionControl::clearDirectCommands() {
  trans_.type = trans_.lastType = TransType::None;
  rot_.type = rot_.lastType = RotType::None;
  lastActionVel_ = 0;
  lastActionTurn_.kind = Turn::Stop;
}

bool MotionControl::hasDirectCommands() const {
  return trans_.type != TransType::None || trans_.lastType != TransType::None ||
         rot_.type != RotType::None || rot_.lastType != RotType::None;
}

// Also true when no move is under way. The distance is the straight line from the start pose, not
// the path driven; 1000 mm with no margin given is done at 960 mm.
bool MotionControl::isMoveDone(double delta, const OvRobotParams& params) const {
  if (trans_.type != TransType::Moving && trans_.type != TransType::MoveRequested) {
    return true;
  }
  double distance = std::abs(trans_.value);
  // The controller was sent the distance cut to 16 bits, so waiting for more than that would never
  // end.
  if (params.getHasMoveCommand()) {
    distance = std::min<double>(distance, kLargestArgument);
  }
  return distanceMoved() >= distance - marginOr(delta, kMoveDoneDist);
}

bool MotionControl::isHeadingDone(double delta) const {
  const double left = OvMathUtil::subtractAngles(odometry_.getGlobalPose().getTh(), rot_.value);
  return rot_.type != RotType::Heading || std::abs(left) <= marginOr(delta, kHeadingDoneDiff);
}

void MotionControl::setDirectOverrideTime(int milliseconds) {
  directPrecedenceTime_ = std::max(milliseconds, 0);
}

void MotionControl::setCommandResendTime(int milliseconds) {
  stateReflectionRefreshTime_ = std::max(milliseconds, 0);
}

double MotionControl::distanceMoved() const {
  return trans_.moveStartPose.distanceTo(odometry_.getGlobalPose());
}

// A time of 0 means no limit. With 2000, a request yields to the actions once it is 2000 ms old,
// but it stays stored and hasDirectCommands() still reports it.
bool MotionControl::takesPrecedence(OvTime requestTime) const {
  return directPrecedenceTime_ == 0 || requestTime.mSecSince() < directPrecedenceTime_;
}

bool MotionControl::isRefreshDue(OvTime lastSentTime) const {
  return lastSentTime.mSecSince() >= stateReflectionRefreshTime_;
}

bool MotionControl::isRefreshOverdue(OvTime lastSentTime) const {
  return lastSentTime.mSecSince() > stateReflectionRefreshTime_;
}

void MotionControl::reflect(const Situation& situation) {
  if (trans_.type != TransType::None && takesPrecedence(trans_.requestTime)) {
    reflectDirectTranslation(situation);
  } else {
    reflectActionTranslation(situation);
  }

  if (rot_.type != RotType::None && takesPrecedence(rot_.requestTime)) {
    reflectDirectRotation(situation);
  } else {
    reflectActionRotationLimits(situation);
    reflectActionRotation(situation.desired);
  }

  // All three times must have run out, so a recently recorded command for one motion puts the
  // pulse off even when the other is idle. Sent limits do not count, since they leave these times
  // alone.
  if (isRefreshOverdue(rot_.lastSentTime) && isRefreshOverdue(trans_.lastSentTime) &&
      isRefreshOverdue(lastPulseTime_)) {
    sendPulse();
  }
}

void MotionControl::reflectDirectTranslation(const Situation& situation) {
  // After this, an action must ask for a velocity again before reflectActionTranslation() sends
  // one.
  trans_.actionsDrive = false;
  sendLimits(situation.transLimits, trans_.lastSentLimits,
             {RobotCommand::kTransVelMax, RobotCommand::kTransAccel}, situation.params);

  int value = toArgument(trans_.value);
  int rightValue = 0;
  // Captures by reference, so each case must settle value and rightValue before calling it; the
  // test then sees what would really be sent.
  const auto isDue = [&] {
    return value != trans_.lastValue || rightValue != trans_.lastRightValue ||
           trans_.type != trans_.lastType || isRefreshDue(trans_.lastSentTime);
  };

  switch (trans_.type) {
    case TransType::Velocity: {
      // speedLimit() is never negative, which keeps the bounds of clamp() in order. With a limit
      // of 750, a request of 1000 is sent as 750.
      const int limit = toArgument(speedLimit(situation.transLimits));
      value = std::clamp(value, -limit, limit);
      if (isDue()) {
        send(RobotCommand::kVel, value);
        trans_.lastSentTime.setToNow();
      }
      break;
    }
    case TransType::Wheels:
      value = toWheelUnits(trans_.value, situation.params.getVel2Divisor());
      rightValue = toWheelUnits(trans_.rightValue, situation.params.getVel2Divisor());
      if (isDue()) {
        sender_.sendCommandTwoBytes(RobotCommand::kVel2, static_cast<std::uint8_t>(value),
                                    static_cast<std::uint8_t>(rightValue));
        trans_.lastSentTime.setToNow();
      }
      break;
    case TransType::MoveRequested:
    case TransType::Moving:
      if (situation.params.getHasMoveCommand()) {
        reflectMoveCommand(value);
      } else if (!driveMoveByVelocity(situation)) {
        // The request is now a zero velocity while value still holds the distance, which must not
        // be recorded as the last velocity.
        return;
      }
      break;
    case TransType::Idle:
      break;
    default:
      OvLog::log(OvLog::Terse, "OvRobot::stateReflector: Invalid translational type %d.",
                 static_cast<int>(trans_.type));
  }

  trans_.lastValue = value;
  trans_.lastRightValue = rightValue;
  trans_.lastType = trans_.type;
}

// The controller carries out the move by itself, so the command goes out once, and the change to
// Moving marks it as sent. Pulses then take the place of the usual resending.
void MotionControl::reflectMoveCommand(int distance) {
  if (trans_.type == TransType::MoveRequested) {
    send(RobotCommand::kMove, distance);
    trans_.type = TransType::Moving;
    trans_.lastSentTime.setToNow();
  } else if (isRefreshDue(trans_.lastSentTime)) {
    // Sending the move again would start it again.
    sendPulse();
    trans_.lastSentTime.setToNow();
  }
}

/// False when the move is over, and has become a request to stand still.
bool MotionControl::driveMoveByVelocity(const Situation& situation) {
  trans_.type = TransType::Moving;
  const double remaining = std::abs(trans_.value) - distanceMoved();
  const bool isSlow = std::abs(situation.measuredVel) < kMoveArrivalVel;
  // Written so that a distance that is not a number stops the robot too.
  const bool goesOn = remaining >= (isSlow ? kMoveArrivalDist : 0);
  if (!goesOn) {
    send(RobotCommand::kVel, 0);
    trans_.type = TransType::Velocity;
    trans_.value = 0;
    return false;
  }
  // The speed from which a deceleration of 200 mm/s^2 stops the robot in the remaining distance:
  // 400 mm gives 400 mm/s, 100 mm gives 200. It is worked out again each cycle, so the robot slows
  // towards the end.
  const double speed =
      std::min(std::sqrt(2 * kMoveDeceleration * remaining), speedLimit(situation.transLimits));
  send(RobotCommand::kVel, trans_.value < 0 ? -speed : speed);
  return true;
}

void MotionControl::reflectActionTranslation(const Situation& situation) {
  const OvActionDesired& desired = situation.desired;
  if (situation.params.getSettableAccsDecs()) {
    const int accel = toArgument(desired.getTransAccel());
    if (desired.getTransAccelStrength() > 0 && isAccelerationSet(accel)) {
      sendLimit(RobotCommand::kTransAccel, accel, trans_.lastSentLimits.accel);
    }
    const int decel = toArgument(desired.getTransDecel());
    if (desired.getTransDecelStrength() > 0 && isAccelerationSet(decel)) {
      sendLimit(RobotCommand::kTransAccel, decel, trans_.lastSentLimits.decel, kDecelerationSign);
    }
  }

  // Without a new wish the last velocity is held, but still limited. The limited value is what
  // gets stored, so 400 cut to 200 stays 200 after the limit is lifted, until an action asks
  // again.
  int velocity = lastActionVel_;
  if (desired.getVelStrength() > 0) {
    velocity = toArgument(desired.getVel());
    trans_.actionsDrive = true;
  }
  velocity = limitActionVel(velocity, desired, speedLimit(situation.transLimits));
  if (trans_.actionsDrive && (velocity != lastActionVel_ || isRefreshDue(trans_.lastSentTime))) {
    send(RobotCommand::kVel, velocity);
    trans_.lastSentTime.setToNow();
  }
  lastActionVel_ = velocity;
}

void MotionControl::reflectDirectRotation(const Situation& situation) {
  rot_.actionsDrive = false;
  sendLimits(situation.rotLimits, rot_.lastSentLimits,
             {RobotCommand::kRotVelMax, RobotCommand::kRotAccel}, situation.params);

  const bool isHeading = rot_.type == RotType::Heading;
  // Worked out each cycle, so a changed encoder transform or heading correction gives a new value,
  // and a new command, for the same request.
  const int value = toArgument(isHeading ? odometry_.toControllerHeading(rot_.value) : rot_.value);
  const bool isDue =
      value != rot_.lastValue || rot_.type != rot_.lastType || isRefreshDue(rot_.lastSentTime);

  switch (rot_.type) {
    case RotType::Heading: {
      const double left = OvMathUtil::subtractAngles(value, odometry_.getGlobalPose().getTh());
      if (isDue || std::abs(left) > 1) {
        send(RobotCommand::kHeading, value);
        rot_.lastSentTime.setToNow();
      }
      break;
    }
    case RotType::Velocity:
      if (isDue) {
        send(RobotCommand::kRotVel, value);
        rot_.lastSentTime.setToNow();
      }
      break;
    case RotType::Idle:
      break;
    default:
      OvLog::log(OvLog::Terse, "OvRobot::stateReflector: Invalid rotation type %d.",
                 static_cast<int>(rot_.type));
  }

  rot_.lastValue = value;
  rot_.lastType = rot_.type;
}

void MotionControl::reflectActionRotationLimits(const Situation& situation) {
  const OvActionDesired& desired = situation.desired;
  MotionLimits& lastSent = rot_.lastSentLimits;
  if (desired.getMaxRotVelStrength() > OvActionDesiredChannel::kLeastStrength) {
    // An action can lower the maximum, but not raise it above the robot's absolute one.
    const double velMax = std::min(desired.getMaxRotVel(), situation.absoluteMaxRotVel);
    sendLimit(RobotCommand::kRotVelMax, toArgument(velMax), lastSent.velMax);
  }
  if (desired.getRotAccelStrength() > 0) {
    sendLimit(RobotCommand::kRotAccel, toArgument(desired.getRotAccel()), lastSent.accel);
  }
  if (desired.getRotDecelStrength() > 0) {
    sendLimit(RobotCommand::kRotAccel, toArgument(desired.getRotDecel()), lastSent.decel,
              kDecelerationSign);
  }
}

void MotionControl::reflectActionRotation(const OvActionDesired& desired) {
  Turn turn = lastActionTurn_;
  if (desired.getDeltaHeadingStrength() > OvActionDesiredChannel::kLeastStrength) {
    const double delta = desired.getDeltaHeading();
    const double heading = OvMathUtil::addAngles(delta, odometry_.getGlobalPose().getTh());
    // The change counts from the present heading, so a repeated wish moves the target along with
    // the robot: 30 at heading 90 aims at 120, and at heading 100 at 130. A change that rounds to
    // 0 is a stop.
    turn = toArgument(delta) == 0
               ? Turn{Turn::Stop, 0}
               : Turn{Turn::Heading, toArgument(odometry_.toControllerHeading(heading))};
    rot_.actionsDrive = true;
  } else if (desired.getRotVelStrength() > OvActionDesiredChannel::kLeastStrength) {
    const int velocity = toArgument(desired.getRotVel());
    turn = {velocity == 0 ? Turn::Stop : Turn::Velocity, velocity};
    rot_.actionsDrive = true;
  }

  const bool isNew = turn.kind != lastActionTurn_.kind || turn.value != lastActionTurn_.value;
  if (rot_.actionsDrive && (isNew || isRefreshOverdue(rot_.lastSentTime))) {
    // A stop goes out as zero rotational velocity. Its stored value is ignored because stop() and
    // clearDirectCommands() set only the kind and may leave an old value behind.
    send(turn.kind == Turn::Heading ? RobotCommand::kHeading : RobotCommand::kRotVel,
         turn.kind == Turn::Stop ? 0 : turn.value);
    rot_.lastSentTime.setToNow();
  }
  lastActionTurn_ = turn;
}

void MotionControl::sendPulse() {
  sender_.sendCommand(RobotCommand::kPulse);
  lastPulseTime_.setToNow();
}

void MotionControl::sendLimits(const MotionLimits& limits, MotionLimits& lastSent,
                               LimitCommands commands, const OvRobotParams& params) {
  if (params.getSettableVelMaxes()) {
    sendLimit(commands.velMax, limits.velMax, lastSent.velMax);
  }
  if (params.getSettableAccsDecs() && isAccelerationSet(limits.accel)) {
    sendLimit(commands.accel, limits.accel, lastSent.accel);
  }
  // Acceleration and deceleration share one command and differ by sign, so each needs its own last
  // value.
  if (params.getSettableAccsDecs() && isAccelerationSet(limits.decel)) {
    sendLimit(commands.accel, limits.decel, lastSent.decel, kDecelerationSign);
  }
}

// Holds back changes below 1: after 300, 300.4 is not sent but 301 is. lastSent then stays as it
// was, so small changes add up until they are sent. It is kept without the sign; a deceleration of
// 300 goes out as -300.
void MotionControl::sendLimit(std::uint8_t command, double limit, double& lastSent, int sign) {
  if (std::abs(lastSent - limit) >= 1) {
    send(command, sign * limit);
    lastSent = limit;
  }
}

void MotionControl::send(std::uint8_t command, double value) {
  sender_.sendCommandInt(command, static_cast<std::int16_t>(toArgument(value)));
}
