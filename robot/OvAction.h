#pragma once

#include <string>

#include "core/Format.h"
#include "robot/OvActionDesired.h"

class OvRobot;

/// A behaviour: each cycle it looks at the robot and says what it wants it to do. The robot borrows
/// it, and calls it in the cycle's thread with the robot locked. It starts out active.
class OvAction {
public:
  explicit OvAction(const char* name = "") : name_(orEmpty(name)) {}
  virtual ~OvAction() = default;

  /// The action's wish for this cycle, or null. `currentDesired` is a copy of what the higher
  /// priorities have decided. The action keeps the object it returns, and the resolver may turn its
  /// heading into a change of heading.
  virtual OvActionDesired* fire(OvActionDesired* currentDesired) = 0;

  /// Only active actions are fired.
  virtual bool isActive() const { return active_; }
  virtual void activate() { active_ = true; }
  virtual void deactivate() { active_ = false; }

  /// Called when the action is added to a robot, and with null when that robot is destroyed.
  virtual void setRobot(OvRobot* robot) { robot_ = robot; }
  OvRobot* getRobot() const { return robot_; }

  virtual const char* getName() const { return name_.c_str(); }

  /// Logs the name, and whether the action is active. `verbose` asks an override for its details.
  virtual void log(bool verbose) const;

private:
  std::string name_;
  OvRobot* robot_ = nullptr;
  bool active_ = true;
};
