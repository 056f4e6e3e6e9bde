// Range devices, and redefining where the robot is.

#include <algorithm>

#include "core/OvUtil.h"
#include "robot/OvRobot.h"

namespace {

using Devices = std::list<OvRangeSensor*>;

/// Asks every device `query` about `region`. `Place` is an angle or a pose.
template <typename Place, typename Query, typename... Region>
double closestReading(const Devices& devices, Place* place, Query query, Region... region) {
  // Empty until a device has answered, so the first distance is taken whatever its value. With no
  // devices the result is -1 and `place` keeps what the caller had in it.
  std::optional<double> closest;
  for (OvRangeSensor* device : devices) {
    // Each device writes into its own candidate, so one that loses the comparison can't overwrite
    // the place of the closest. The lock is held for the query alone.
    Place candidate = Place();
    device->lockDevice();
    const double distance = (device->*query)(region..., &candidate);
    device->unlockDevice();
    // On a tie the earlier device in the list stays: of 900, 700 and 700 the second one wins.
    if (!closest || distance < *closest) {
      closest = distance;
      if (place != nullptr) {
        *place = candidate;
      }
    }
  }
  return closest.value_or(-1);
}

}  // namespace

// New devices go to the front, so the latest one is asked first, wins ties and is found first by
// name. The list holds bare pointers and doesn't check for duplicates: a device added twice is in
// it twice.
void OvRobot::addRangeDevice(OvRangeSensor* device) {
  device->setRobot(this);
  rangeDevices_.push_front(device);
}

// An unknown name becomes a null pointer, which matches no entry, so nothing is removed.
void OvRobot::remRangeDevice(const char* name) {
  remRangeDevice(findRangeDevice(name));
}

// Compares addresses and takes out the first match only. The device is neither deleted nor told,
// and still has the robot that `addRangeDevice` gave it.
void OvRobot::remRangeDevice(const OvRangeSensor* device) {
  const auto found = std::find(rangeDevices_.begin(), rangeDevices_.end(), device);
  if (found != rangeDevices_.end()) {
    rangeDevices_.erase(found);
  }
}

OvRangeSensor* OvRobot::findRangeDevice(const char* name) const {
  const auto found = std::find_if(rangeDevices_.begin(), rangeDevices_.end(), [name](auto* device) {
    return OvUtil::compareStrings(device->getName(), name) == 0;
  });
  return found != rangeDevices_.end() ? *found : nullptr;
}

bool OvRobot::hasRangeDevice(const OvRangeSensor* device) const {
  return std::find(rangeDevices_.begin(), rangeDevices_.end(), device) != rangeDevices_.end();
}

double OvRobot::closestCurrentReadingPolar(double startAngle, double endAngle,
                                           double* angle) const {
  return closestReading(rangeDevices_, angle, &OvRangeSensor::currentReadingPolar, startAngle,
                        endAngle);
}

double OvRobot::closestCumulativeReadingPolar(double startAngle, double endAngle,
                                              double* angle) const {
  return closestReading(rangeDevices_, angle, &OvRangeSensor::cumulativeReadingPolar, startAngle,
                        endAngle);
}

double OvRobot::closestCurrentReadingBox(double x1, double y1, double x2, double y2,
                                         OvPose* pose) const {
  return closestReading(rangeDevices_, pose, &OvRangeSensor::currentReadingBox, x1, y1, x2, y2);
}

double OvRobot::closestCumulativeReadingBox(double x1, double y1, double x2, double y2,
                                            OvPose* pose) const {
  return closestReading(rangeDevices_, pose, &OvRangeSensor::cumulativeReadingBox, x1, y1, x2, y2);
}

// Moves everything the robot keeps in global coordinates. The readings are ordered by sonar
// number, so starting at 0 passes over those filed under a negative number.
void OvRobot::applyTransform(const OvTransform& transform, bool flag) {
  for (OvRangeSensor* device : rangeDevices_) {
    device->applyTransform(transform, flag);
  }
  for (auto entry = sonarReadings_.lower_bound(0); entry != sonarReadings_.end(); ++entry) {
    entry->second.applyTransform(transform);
  }
}

void OvRobot::setCurrentPose(const OvPose& pose, bool flag) {
  moveWithReadings(getEncoderPose(), pose, flag);
}

// `from` and `to` are both global poses. Taking `from` back through the encoder transform gives
// the dead-reckoned pose that belongs to it, which is then tied to `to`. A robot that has driven
// 50 mm past `from` thus ends up 50 mm past `to`.
void OvRobot::setCurrentPose(const OvPose& to, const OvPose& from, bool flag) {
  moveWithReadings(getEncoderTransform().applyInverse(from), to, flag);
}

// The order matters: readings go into the robot's coordinates by the old pose and come out by the
// new one, so they keep their place around the robot. With the transform set first, both steps
// would use the new pose and cancel out.
void OvRobot::moveWithReadings(const OvPose& deadReconPose, const OvPose& globalPose, bool flag) {
  applyTransform(getGlobalToLocalTransform(), flag);
  setEncoderTransform(deadReconPose, globalPose);
  applyTransform(getLocalToGlobalTransform(), flag);
}

// Changes the transform alone; unlike `setCurrentPose`, it leaves the stored readings where they
// are.
void OvRobot::setEncoderTransform(const OvPose& deadReconPose, const OvPose& globalPose) {
  odometry_.setEncoderTransform(OvTransform(deadReconPose, globalPose));
}

void OvRobot::setEncoderTransform(const OvPose& globalPose) {
  OvTransform transform;
  transform.setTransform(globalPose);
  odometry_.setEncoderTransform(transform);
}

void OvRobot::setHeadingCorrectionCallback(Odometry::HeadingCorrection* callback) {
  odometry_.setHeadingCorrection(callback);
}

Odometry::HeadingCorrection* OvRobot::getHeadingCorrectionCallback() const {
  return odometry_.getHeadingCorrection();
}
