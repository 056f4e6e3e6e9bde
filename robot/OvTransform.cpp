#include "robot/OvTransform.h"

void OvTransform::setTransform(const OvPose& pose) {
  setRotation(pose.getTh());
  x_ = pose.getX();
  y_ = pose.getY();
}

void OvTransform::setTransform(const OvPose& start, const OvPose& end) {
  setRotation(OvMathUtil::subtractAngles(end.getTh(), start.getTh()));
  x_ = end.getX() - (start.getX() * cosTh_ + start.getY() * sinNegTh_);
  y_ = end.getY() - (start.getY() * cosTh_ - start.getX() * sinNegTh_);
}

void OvTransform::setRotation(double th) {
  th_ = th;
  cosTh_ = OvMathUtil::cosDeg(-th);
  sinNegTh_ = OvMathUtil::sinDeg(-th);
}

OvPose OvTransform::apply(const OvPose& pose) const {
  return OvPose(pose.getX() * cosTh_ + x_ + pose.getY() * sinNegTh_,
                pose.getY() * cosTh_ + y_ - pose.getX() * sinNegTh_,
                OvMathUtil::addAngles(pose.getTh(), th_));
}

OvPose OvTransform::applyInverse(const OvPose& pose) const {
  const double x = pose.getX() - x_;
  const double y = pose.getY() - y_;
  return OvPose(cosTh_ * x - sinNegTh_ * y, cosTh_ * y + sinNegTh_ * x,
                OvMathUtil::subtractAngles(pose.getTh(), th_));
}

OvPoseWithTime OvTransform::apply(const OvPoseWithTime& pose) const {
  const OvPose moved = apply(static_cast<const OvPose&>(pose));
  return OvPoseWithTime(moved.getX(), moved.getY(), moved.getTh(), pose.getTime());
}

void OvTransform::apply(const std::list<OvPose*>& poses) const {
  for (OvPose* pose : poses) {
    *pose = apply(*pose);
  }
}

void OvTransform::apply(const std::list<OvPoseWithTime*>& poses) const {
  for (OvPoseWithTime* pose : poses) {
    *pose = apply(*pose);
  }
}
