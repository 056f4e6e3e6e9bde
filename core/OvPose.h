#pragma once

#include "core/OvMathUtil.h"
#include "core/OvTime.h"

/// A position in millimetres and a heading in degrees. The setters keep the heading within
/// (-180, 180]; the constructor stores it as given.
class OvPose {
public:
  explicit OvPose(double x = 0, double y = 0, double th = 0) : x_(x), y_(y), th_(th) {}
  virtual ~OvPose() = default;
  OvPose(const OvPose&) = default;
  OvPose& operator=(const OvPose&) = default;

  double getX() const { return x_; }
  double getY() const { return y_; }
  double getTh() const { return th_; }
  void setX(double x) { x_ = x; }
  void setY(double y) { y_ = y; }
  void setTh(double th) { th_ = OvMathUtil::normalizeAngle(th); }

  virtual void setPose(double x, double y, double th);
  virtual void setPose(const OvPose& other);

  virtual double distanceTo(const OvPose& other) const;
  virtual double squaredDistanceTo(const OvPose& other) const;

  /// The direction in which `other` lies, in degrees; the headings play no part.
  virtual double angleTo(const OvPose& other) const;

  virtual void log() const;

private:
  double x_;
  double y_;
  double th_;
};

/// A pose and the time at which it held.
class OvPoseWithTime : public OvPose {
public:
  explicit OvPoseWithTime(double x = 0, double y = 0, double th = 0, OvTime time = OvTime())
      : OvPose(x, y, th), time_(time) {}

  OvTime getTime() const { return time_; }
  void setTime(OvTime time) { time_ = time; }

private:
  OvTime time_;
};
