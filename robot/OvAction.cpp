/*
 * Logs an action's name and state through its overridable getters.
 */
#include "robot/OvAction.h"

#include "core/OvLog.h"

void OvAction::log(bool /*verbose*/) const {
  OvLog::log(OvLog::Terse, "Action %s (%s)", getName(), isActive() ? "active" : "inactive");
}
