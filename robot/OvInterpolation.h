#pragma once

#include <cstddef>
#include <deque>

#include "core/OvPose.h"
#include "core/OvTime.h"

/// A bounded history of poses, which tells where the robot was at a given time. Headings are
/// followed along the shorter arc. Not thread-safe.
class OvInterpolation {
public:
  enum Result : int {
    kInterpolated = 1,     ///< between two readings, or at one
    kPredicted = 0,        ///< carried on from the two newest readings
    kTooFarAhead = -1,     ///< more than three of their gaps after the newest
    kTooOld = -2,          ///< before the oldest reading, or there is none
    kTooFewReadings = -3,  ///< after the only reading
  };

  /// A history of size 0 keeps nothing.
  explicit OvInterpolation(std::size_t historySize = 100) : historySize_(historySize) {}
  virtual ~OvInterpolation() = default;

  /// Adds the newest reading, which pushes the oldest out of a full history. Always true.
  bool addReading(OvTime time, const OvPose& pose);

  /// Returns a Result. A negative one leaves `pose` as it was.
  int getPose(OvTime time, OvPose* pose) const;

  std::size_t getHistorySize() const { return historySize_; }
  void setHistorySize(std::size_t historySize);

  /// Forgets every reading.
  void reset() { readings_.clear(); }

private:
  Result predict(OvTime time, OvPose* pose) const;
  void dropExcessReadings();

  std::deque<OvPoseWithTime> readings_;  ///< newest first
  std::size_t historySize_;
};
