#include "core/OvArg.h"

#include "core/Format.h"
#include "core/OvArgumentBuilder.h"
#include "core/OvLog.h"

OvArg::OvArg(const char* name, int* storage, const char* description, int minimum, int maximum)
    : OvArgBase(name, description, minimum, maximum), intStorage_(storage) {}

OvArg::OvArg(const char* name, OvPose* storage, const char* description)
    : OvArgBase(Kind::Pose, name, description), poseStorage_(storage) {}

void OvArg::clear() {
  clearTarget();
  intStorage_ = nullptr;
  poseStorage_ = nullptr;
}

OvArg::Type OvArg::getType() const {
  // This build has every kind, in the same order.
  return static_cast<Type>(getKind());
}

std::string OvArg::valueText() const {
  if (getKind() != Kind::Pose) {
    return OvArgBase::valueText();
  }
  const OvPose pose = getPose();
  return formatText("%g %g %g", pose.getX(), pose.getY(), pose.getTh());
}

bool OvArg::setPose(const OvPose& pose) {
  if (poseStorage_ == nullptr) {
    return report(noStorage("setPose"));
  }
  *poseStorage_ = pose;
  return true;
}

OvArg::Outcome OvArg::storeInt(int value) {
  if (intStorage_ == nullptr) {
    return noStorage("setInt", "int pointer");
  }
  *intStorage_ = value;
  return std::nullopt;
}

void OvArg::print() const {
  OvLog::logString(OvLog::Terse, headline().c_str());
  if (getKind() != Kind::DescriptionHolder && *getDescription() != '\0') {
    OvLog::log(OvLog::Terse, "\t\tDescription: %s", getDescription());
  }
  if (getKind() != Kind::Functor) {
    return;
  }
  OvLog::log(OvLog::Terse, "\t\tValues:");
  if (const Lines* lines = getArgsWithFunctor()) {
    for (const OvArgumentBuilder* line : *lines) {
      OvLog::log(OvLog::Terse, "\t\t\t%s", line->getFullString());
    }
  }
}

std::string OvArg::headline() const {
  const char* name = getName();
  const OvPose pose = getPose();
  switch (getKind()) {
    case Kind::Invalid:
      return formatText("\tType: %10s.  This argument was not created properly.", "invalid");
    case Kind::Int:
      return formatText("\tType: %10s name: %12s value: %d", "int", name, getInt());
    case Kind::Double:
      return formatText("\tType: %10s name: %12s value: %f", "double", name, getDouble());
    case Kind::String:
      return formatText("\tType: %10s name: %12s value: %s", "string", name, valueText().c_str());
    case Kind::Bool:
      return formatText("\tType: %10s name: %12s value: %d", "bool", name, getBool());
    case Kind::Pose:
      return formatText("\tType: %10s name: %12s value: (%.1f %.1f %.1f)", "pose", name,
                        pose.getX(), pose.getY(), pose.getTh());
    case Kind::Functor:
      return formatText("\tType: %10s name: %12s", "functor", name);
    case Kind::DescriptionHolder:
      return formatText("\tType: %20s Description: %s", "description_holder", getDescription());
  }
  return formatText("\tType: %10s.  This type doesn't have a case in OvArg::print.", "unknown");
}
