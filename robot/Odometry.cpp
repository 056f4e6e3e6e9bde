/*
 * Turns wrapping position counters into steps, and steps into poses. measureStep() gives the step
 * since the last counters, and advance() must then be called with it to move the poses. The
 * encoder transform ties the encoder pose to the global one, so a restart rebuilds it to keep the
 * global pose in place.
 */
#include "robot/Odometry.h"

#include "core/OvMathUtil.h"

namespace {

constexpr int kCounterMask = 0x7FFF;
constexpr int kHalfCounterRange = 0x4000;

/// The shorter way round the counter.
int stepBetween(int from, int to) {
  // Going from 32760 to 5 gives 13, not -32755. This holds while a real step stays below 16384
  // units.
  return ((to - from + kHalfCounterRange) & kCounterMask) - kHalfCounterRange;
}

void moveBy(OvPose& pose, const OvPose& step) {
  pose.setPose(pose.getX() + step.getX(), pose.getY() + step.getY(), pose.getTh() + step.getTh());
}

}  // namespace

OvPoseWithTime Odometry::measureStep(const Counters& counters, double mmPerUnit,
                                     double radiansPerUnit, OvTime time) {
  // Storing the counters as the last ones makes the step below come out as zero.
  if (firstMotorPacket_) {
    firstMotorPacket_ = false;
    last_ = counters;
    rawPose_.setPose((counters.x & kCounterMask) * mmPerUnit,
                     (counters.y & kCounterMask) * mmPerUnit,
                     OvMathUtil::radToDeg(counters.th * radiansPerUnit));
    encoderPose_ = rawPose_;
    encoderTransform_.setTransform(encoderPose_, globalPose_);
  }
  OvPoseWithTime step(stepBetween(last_.x, counters.x) * mmPerUnit,
                      stepBetween(last_.y, counters.y) * mmPerUnit,
                      OvMathUtil::radToDeg((counters.th - last_.th) * radiansPerUnit), time);
  last_ = counters;
  return step;
}

void Odometry::advance(const OvPoseWithTime& step) {
  // The raw pose moves first, because the correction below needs its heading after the step.
  moveBy(rawPose_, step);

  OvPose encoderStep = step;
  if (headingCorrection_ != nullptr) {
    const double turn = headingCorrection_->invokeWithResult(step);
    // The controller measured the step along its own idea of the heading.
    const OvTransform toCorrected(OvPose(0, 0, rawPose_.getTh()),
                                  OvPose(0, 0, OvMathUtil::addAngles(encoderPose_.getTh(), turn)));
    const OvPose turned = toCorrected.apply(OvPose(step.getX(), step.getY(), 0));
    encoderStep = OvPose(turned.getX(), turned.getY(), turn);
  }
  encoderPose_.setTime(step.getTime());
  moveBy(encoderPose_, encoderStep);
  globalPose_ = encoderTransform_.apply(encoderPose_);
}

void Odometry::setEncoderTransform(const OvTransform& transform) {
  encoderTransform_ = transform;
  globalPose_ = encoderTransform_.apply(encoderPose_);
}

void Odometry::setEncoderPose(const OvPose& pose) {
  encoderPose_.setPose(pose);
  setEncoderTransform(OvTransform(encoderPose_, globalPose_));
}

double Odometry::toControllerHeading(double globalHeading) const {
  // Undoes the transform, then adds the controller's lead over the corrected heading: global 100
  // with a transform of 30 gives 70, and raw 50 against encoder 45 makes it 75.
  return OvMathUtil::addAngles(OvMathUtil::subtractAngles(globalHeading, encoderTransform_.getTh()),
                               OvMathUtil::subtractAngles(rawPose_.getTh(), encoderPose_.getTh()));
}
