// Choosing, loading and applying the robot's parameters.

#include <algorithm>

#include "core/OvLog.h"
#include "robot/OvRobot.h"
#include "robot/OvRobotModels.h"

namespace {

/// A motor packet numbers its readings with a signed byte.
constexpr int kMostSonar = 128;

}  // namespace

// Builds the parameters in layers, all in the same params_: the model's built-in values, then the
// file named after the subtype, then the one named after the robot. A later layer overrides what
// an earlier one set.
void OvRobot::selectParams() {
  params_ = OvRobotModel::create(reportedSubtype_);
  const bool isKnownModel = params_ != nullptr;
  if (!isKnownModel) {
    // Guarantees an object for the files to be parsed into, and for the calls below that
    // dereference params_.
    params_ = std::make_unique<OvRobotGeneric>(getReportedName());
  }

  const bool hasSubtypeFile = parseParamsNamed(reportedSubtype_);
  if (hasSubtypeFile) {
    OvLog::log(OvLog::Normal, "Loaded robot parameters from %s.p", getReportedSubtype());
  }
  const bool hasNameFile = parseParamsNamed(reportedName_);
  if (hasNameFile && hasSubtypeFile) {
    OvLog::log(OvLog::Normal, "Loaded robot parameters from %s.p on top of %s.p robot parameters",
               getReportedName(), getReportedSubtype());
  } else if (hasNameFile) {
    OvLog::log(OvLog::Normal, "Loaded robot parameters from %s.p", getReportedName());
  } else if (!hasSubtypeFile && isKnownModel) {
    OvLog::log(OvLog::Normal, "Using default parameters for a %s robot", getReportedSubtype());
  } else if (!hasSubtypeFile) {
    // Reached for an unknown model without any file; the generic values are still applied below.
    OvLog::log(OvLog::Terse, "Error: Have no parameters for this robot");
  }

  // Waits for both files, so that the sonar positions and the velocity ceilings come from the
  // final values.
  applyParams();
  if (params_->getRequestIOPackets()) {
    requestIOPackets();
  }
  if (params_->getRequestEncoderPackets()) {
    requestEncoderPackets();
  }
}

bool OvRobot::parseParamsNamed(const std::string& name) {
  // The name comes from outside, and must not lead out of the parameter directory.
  if (!OvRobotParams::isPlainFileName(name)) {
    OvLog::log(OvLog::Terse,
               "OvRobot::selectParams: '%s' holds a path separator, no file is read for it.",
               name.c_str());
    return false;
  }
  const std::string path = OvRobotParams::getParamsDirectory() + name + ".p";
  return params_->parseFile(path.c_str(), /*continueOnError=*/true, /*noMessageWhenMissing=*/true);
}

void OvRobot::applyParams() {
  // A signed byte numbers readings 0 to 127, so a SonarNum of 200 is cut to the first 128.
  const int sonarCount = std::min(params_->getSonarNum(), kMostSonar);
  if (sonarCount < params_->getSonarNum()) {
    OvLog::log(OvLog::Terse, "OvRobot::applyParams: SonarNum is %d, using only the first %d.",
               params_->getSonarNum(), sonarCount);
  }
  for (int number = 0; number < sonarCount; ++number) {
    const double x = params_->getSonarX(number);
    const double y = params_->getSonarY(number);
    const double th = params_->getSonarTh(number);
    // An existing reading is moved to its new position, not replaced, so the object in the map
    // remains the same when parameters are applied again.
    const auto [entry, isNew] = sonarReadings_.try_emplace(number, x, y, th);
    if (!isNew) {
      entry->second.resetSensorPosition(x, y, th);
    }
  }
  // The count never shrinks here: after 16 sonar, a file with 8 leaves it at 16, and the readings
  // of the other 8 stay in the map.
  numSonar_ = std::max(numSonar_, sonarCount);
  absoluteMaxTransVel_ = params_->getMaxVelocity();
  absoluteMaxRotVel_ = params_->getMaxRVelocity();
}

bool OvRobot::loadParamFile(const char* fileName) {
  // Starts from generic values, so nothing of the previous parameters shows through where the file
  // is silent. When parsing fails, applyParams is not reached, and the sonar readings and ceilings
  // stay as they were although params_ is already the new object.
  params_ = std::make_unique<OvRobotGeneric>();
  if (!params_->parseFile(fileName, /*continueOnError=*/false, /*noMessageWhenMissing=*/true)) {
    OvLog::log(OvLog::Normal, "OvRobot::loadParamFile: Could not find file '%s' to load.",
               fileName);
    return false;
  }
  applyParams();
  OvLog::log(OvLog::Normal, "Loaded robot parameters from %s.", fileName);
  return true;
}

bool OvRobot::hasSettableVelMaxes() const {
  return params_->getSettableVelMaxes();
}

bool OvRobot::hasSettableAccsDecs() const {
  return params_->getSettableAccsDecs();
}
