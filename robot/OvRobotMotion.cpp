// Commands, motion limits and actions.

#include <algorithm>
#include <cmath>

#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "robot/OvRobot.h"

namespace {

using ActionEntry = OvResolver::ActionMap::value_type;

// The predicate keeps the pointer and not a copy of the text, so the name must stay valid until
// the search is over.
auto isNamed(const char* name) {
  return [name](const ActionEntry& entry) {
    return OvUtil::compareStrings(entry.second->getName(), name) == 0;
  };
}

// Removes at most one entry. The search starts at the front of the map, whereas findAction starts
// at the back, so when two actions share a name, remAction takes the one nearest the front and
// findAction returns the one nearest the back.
template <typename Matches>
bool eraseFirst(OvResolver::ActionMap& actions, Matches matches) {
  const auto found = std::find_if(actions.begin(), actions.end(), matches);
  if (found == actions.end()) {
    return false;
  }
  // This drops the entry and its pointer; the action object itself is not deleted.
  actions.erase(found);
  return true;
}

// Lowering the ceiling pulls the current limit down with it, but raising it does not lift the
// limit again: with velMax at 750, a ceiling of 500 makes velMax 500, and a later ceiling of 1000
// leaves it there. A negative velocity is refused and changes nothing.
bool setAbsoluteMax(double& absoluteMax, MotionLimits& limits, double velocity) {
  if (velocity < 0) {
    return false;
  }
  absoluteMax = velocity;
  limits.velMax = std::min(limits.velMax, velocity);
  return true;
}

}  // namespace

bool OvRobot::sendCommand(std::uint8_t command) {
  return sender_.sendCommand(command);
}

bool OvRobot::sendCommandInt(std::uint8_t command, int argument) {
  // The protocol's integer has 16 bits, so callers must keep the argument within -32768 to 32767;
  // the cast keeps just the low 16 bits.
  return sender_.sendCommandInt(command, static_cast<std::int16_t>(argument));
}

bool OvRobot::sendCommandTwoBytes(std::uint8_t command, std::int8_t high, std::int8_t low) {
  // The casts keep the bits and drop the sign: a low byte of -1 becomes 0xFF and cannot spill sign
  // bits into the high byte when the sender joins the two.
  return sender_.sendCommandTwoBytes(command, static_cast<std::uint8_t>(high),
                                     static_cast<std::uint8_t>(low));
}

bool OvRobot::sendCommandString(std::uint8_t command, const char* text) {
  return sender_.sendCommandString(command, text);
}

bool OvRobot::sendCommandData(std::uint8_t command, const char* data, int count) {
  return sender_.sendCommandData(command, data, count);
}

void OvRobot::enableMotors() {
  sendCommandInt(RobotCommand::kEnableMotors, 1);
}

void OvRobot::disableMotors() {
  sendCommandInt(RobotCommand::kEnableMotors, 0);
}

void OvRobot::requestEncoderPackets() {
  sendCommandInt(RobotCommand::kEncoderPackets, RobotCommand::kStartPackets);
}

void OvRobot::stopEncoderPackets() {
  sendCommandInt(RobotCommand::kEncoderPackets, RobotCommand::kStopPackets);
}

void OvRobot::requestIOPackets() {
  sendCommandInt(RobotCommand::kIOPackets, RobotCommand::kStartPackets);
}

void OvRobot::stopIOPackets() {
  sendCommandInt(RobotCommand::kIOPackets, RobotCommand::kStopPackets);
}

void OvRobot::setTransVelMax(double velocity) {
  // A velocity above the ceiling is dropped, not clamped, so the earlier limit stays in force. One
  // equal to the ceiling is accepted.
  if (velocity <= absoluteMaxTransVel_) {
    transLimits_.velMax = velocity;
  } else {
    OvLog::log(OvLog::Terse, "OvRobot: transVelMax of %g is over the absolute max of %g, ignoring",
               velocity, absoluteMaxTransVel_);
  }
}

void OvRobot::setRotVelMax(double velocity) {
  if (velocity <= absoluteMaxRotVel_) {
    rotLimits_.velMax = velocity;
  } else {
    OvLog::log(OvLog::Terse, "OvRobot: rotVelMax of %g is over the absolute max of %g, ignoring",
               velocity, absoluteMaxRotVel_);
  }
}

bool OvRobot::setAbsoluteMaxTransVel(double velocity) {
  return setAbsoluteMax(absoluteMaxTransVel_, transLimits_, velocity);
}

bool OvRobot::setAbsoluteMaxRotVel(double velocity) {
  return setAbsoluteMax(absoluteMaxRotVel_, rotLimits_, velocity);
}

void OvRobot::setTransDecel(double deceleration) {
  // The limit is kept as a magnitude, so -300 and 300 both store 300.
  transLimits_.decel = std::abs(deceleration);
}

void OvRobot::setRotDecel(double deceleration) {
  rotLimits_.decel = std::abs(deceleration);
}

// Passes on the wish that actionHandler last left in actionDesired_, together with the limits as
// they stand now. params_ must be set before the robot counts as connected, because it is
// dereferenced here.
void OvRobot::stateReflector() {
  if (connected_) {
    motion_.reflect(
        {*params_, actionDesired_, transLimits_, rotLimits_, absoluteMaxRotVel_, getVel()});
  }
}

void OvRobot::actionHandler() {
  if (!connected_) {
    return;
  }
  // With nobody to ask, the last wish must not stay in force.
  const bool canResolve = resolver_ != nullptr && !actions_.empty();
  const OvActionDesired* const desired = canResolve ? resolver_->resolve(&actions_, this) : nullptr;
  // The reset has to precede the merge, so that the new wish replaces the last one instead of
  // being combined with it.
  actionDesired_.reset();
  actionDesired_.merge(desired);
}

// The map holds the bare pointer, so the action must stay alive for as long as its entry does.
bool OvRobot::addAction(OvAction* action, int priority) {
  if (action == nullptr) {
    OvLog::log(OvLog::Terse,
               "OvRobot::addAction: an attempt was made to add a NULL action pointer");
    return false;
  }
  action->setRobot(this);
  actions_.emplace(priority, action);
  return true;
}

bool OvRobot::remAction(const char* name) {
  return eraseFirst(actions_, isNamed(name));
}

bool OvRobot::remAction(const OvAction* action) {
  return eraseFirst(actions_,
                    [action](const ActionEntry& entry) { return entry.second == action; });
}

OvAction* OvRobot::findAction(const char* name) const {
  const auto found = std::find_if(actions_.rbegin(), actions_.rend(), isNamed(name));
  return found != actions_.rend() ? found->second : nullptr;
}

// The actions stay in the map. A deactivate that removed its own action from the map would
// invalidate this loop's iterator.
void OvRobot::deactivateActions() {
  for (const auto& [priority, action] : actions_) {
    action->deactivate();
  }
}

void OvRobot::logActions() const {
  OvLog::log(OvLog::Terse, "The action list (%d of them):\n", static_cast<int>(actions_.size()));
  // Starts empty, which differs from every int, so the first entry gets its heading whatever its
  // priority is.
  std::optional<int> lastPriority;
  for (auto entry = actions_.rbegin(); entry != actions_.rend(); ++entry) {
    if (entry->first != lastPriority) {
      OvLog::log(OvLog::Terse, "Priority %d:", entry->first);
      lastPriority = entry->first;
    }
    entry->second->log(false);
  }
}

void OvRobot::setResolver(OvResolver* resolver) {
  // Installing any other resolver, null included, destroys the robot's own one. Passing the own
  // resolver again must keep it, or resolver_ would point at a deleted object.
  if (resolver != ownResolver_.get()) {
    ownResolver_.reset();
  }
  resolver_ = resolver;
}
