/*
 * Answers where the robot was by searching timed poses, then blending the two around the asked
 * time or extending the step between the two newest. The search and the prediction both rely on
 * the order of the readings, so they must be added in order of time. Both ways of estimating share
 * one formula, with a different base and ratio.
 */
#include "robot/OvInterpolation.h"

#include <algorithm>
#include <iterator>

namespace {

/// The farthest prediction, in gaps between the two newest readings.
constexpr double kMostGapsAhead = 3.0;

/// Stands in for the gap between two readings that carry the same time.
constexpr int kUsualGapMs = 100;

/// `base`, moved by `ratio` times the step from `from` to `to`.
OvPose advance(const OvPose& base, const OvPose& from, const OvPose& to, double ratio) {
  // The turn is scaled as a signed difference, since blending raw angles would go wrong at the
  // wrap: halfway from 170 to -170 is 180, not 0.
  const double turn = OvMathUtil::subtractAngles(to.getTh(), from.getTh());
  return OvPose(base.getX() + (to.getX() - from.getX()) * ratio,
                base.getY() + (to.getY() - from.getY()) * ratio,
                OvMathUtil::addAngles(base.getTh(), turn * ratio));
}

}  // namespace

bool OvInterpolation::addReading(OvTime time, const OvPose& pose) {
  readings_.emplace_front(pose.getX(), pose.getY(), pose.getTh(), time);
  dropExcessReadings();
  return true;
}

void OvInterpolation::setHistorySize(std::size_t historySize) {
  historySize_ = historySize;
  dropExcessReadings();
}

void OvInterpolation::dropExcessReadings() {
  while (readings_.size() > historySize_) {
    readings_.pop_back();
  }
}

int OvInterpolation::getPose(OvTime time, OvPose* pose) const {
  // With the newest in front, the first hit is the latest reading that is not after `time`.
  const auto older = std::find_if(readings_.begin(), readings_.end(), [time](const auto& reading) {
    return !time.isBefore(reading.getTime());
  });
  if (older == readings_.end()) {
    return kTooOld;
  }
  if (time.isAt(older->getTime())) {
    *pose = *older;
    return kInterpolated;
  }
  if (older == readings_.begin()) {
    return predict(time, pose);
  }
  const auto newer = std::prev(older);
  // `newer` failed the search, so it lies after `time` while `older` does not; the gap is
  // therefore above zero.
  const double gap = older->getTime().mSecUntil(newer->getTime());
  *pose = advance(*older, *older, *newer, older->getTime().mSecUntil(time) / gap);
  return kInterpolated;
}

OvInterpolation::Result OvInterpolation::predict(OvTime time, OvPose* pose) const {
  if (readings_.size() < 2) {
    return kTooFewReadings;
  }
  const OvPoseWithTime& newest = readings_[0];
  const OvPoseWithTime& previous = readings_[1];
  const int gap = previous.getTime().mSecUntil(newest.getTime());
  const double ahead = newest.getTime().mSecUntil(time);
  // With newest readings 100 ms apart, 250 ms ahead gives 2.5 steps and is predicted, while 350 ms
  // gives 3.5 and is refused.
  const double ratio = ahead / (gap != 0 ? gap : kUsualGapMs);
  if (ratio > kMostGapsAhead) {
    return kTooFarAhead;
  }
  *pose = advance(newest, previous, newest, ratio);
  return kPredicted;
}
