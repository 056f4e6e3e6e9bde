#pragma once

#include "robot/OvResolver.h"

/// Averages the wishes of one priority, weighted by strength. A higher priority keeps what it asked
/// for, and a lower one fills only the strength left free.
class OvPriorityResolver : public OvResolver {
public:
  OvPriorityResolver();

  /// Fires the active actions from the highest priority down, the newest of a priority first.
  /// Null without a list. Without a robot, wishes for a global heading are left out.
  /// An action that is being fired may change the list; what it adds is fired from the next call
  /// on.
  OvActionDesired* resolve(ActionMap* actions, OvRobot* robot) override;

private:
  void fireInto(OvActionDesired& level, OvAction& action, OvRobot* robot);

  OvActionDesired result_;
};
