#pragma once

#include <map>
#include <string>
#include <utility>

#include "robot/OvAction.h"

/// Combines the wishes of a robot's actions into one. The robot calls it once a cycle, locked.
class OvResolver {
public:
  /// Borrowed actions by priority.
  using ActionMap = std::multimap<int, OvAction*>;

  OvResolver(std::string name, std::string description)
      : name_(std::move(name)), description_(std::move(description)) {}
  virtual ~OvResolver() = default;

  /// The combined wish, or null. The resolver keeps it, and it is valid until the next call.
  virtual OvActionDesired* resolve(ActionMap* actions, OvRobot* robot) = 0;

  virtual const char* getName() const { return name_.c_str(); }
  virtual const char* getDescription() const { return description_.c_str(); }

private:
  std::string name_;
  std::string description_;
};
