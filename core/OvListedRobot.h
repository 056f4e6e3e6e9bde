#pragma once

class OvRobot;

/// What the library's robot list needs of a robot. It keeps core/ free of robot/.
class OvListedRobot {
public:
  virtual const char* getName() const = 0;

  /// Called from the signal thread, without the robot's lock.
  virtual void stopCycle(bool doDisconnect) = 0;

  virtual OvRobot* asRobot() = 0;

protected:
  ~OvListedRobot() = default;
};
