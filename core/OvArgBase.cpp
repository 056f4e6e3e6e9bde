#include "core/OvArgBase.h"

#include <cstring>

#include "core/Format.h"
#include "core/OvLog.h"
#include "core/OvUtil.h"

OvArgBase::OvArgBase(Kind kind, const char* name, const char* description)
    : kind_(kind), name_(orEmpty(name)), description_(orEmpty(description)) {}

OvArgBase::OvArgBase(const char* name, const char* description, int minimum, int maximum)
    : OvArgBase(Kind::Int, name, description) {
  target_.minInt = minimum;
  target_.maxInt = maximum;
}

OvArgBase::OvArgBase(const char* name, double* storage, const char* description, double minimum,
                     double maximum)
    : OvArgBase(Kind::Double, name, description) {
  target_.doubleStorage = storage;
  target_.minDouble = minimum;
  target_.maxDouble = maximum;
}

OvArgBase::OvArgBase(const char* name, bool* storage, const char* description)
    : OvArgBase(Kind::Bool, name, description) {
  target_.boolStorage = storage;
}

OvArgBase::OvArgBase(const char* name, char* storage, const char* description,
                     std::size_t maxLength)
    : OvArgBase(Kind::String, name, description) {
  target_.stringStorage = storage;
  target_.maxLength = maxLength;
}

OvArgBase::OvArgBase(const char* name, LineHandler* setFunctor, GetFunctor* getFunctor,
                     const char* description)
    : OvArgBase(Kind::Functor, name, description) {
  target_.setFunctor = setFunctor;
  target_.getFunctor = getFunctor;
}

OvArgBase::OvArgBase(const char* description)
    : OvArgBase(Kind::DescriptionHolder, "", description) {}

double OvArgBase::getDouble() const {
  return target_.doubleStorage != nullptr ? *target_.doubleStorage : 0;
}

bool OvArgBase::getBool() const {
  return target_.boolStorage != nullptr && *target_.boolStorage;
}

const OvArgBase::Lines* OvArgBase::getArgsWithFunctor() const {
  return target_.getFunctor != nullptr ? target_.getFunctor->invokeWithResult() : nullptr;
}

std::string OvArgBase::valueText() const {
  switch (kind_) {
    case Kind::Int:
      return formatText("%d", getInt());
    case Kind::Double:
      return formatText("%g", getDouble());
    case Kind::String:
      return orEmpty(getString());
    case Kind::Bool:
      return OvUtil::boolText(getBool());
    default:
      return "";
  }
}

bool OvArgBase::setInt(int value, char* errorBuffer, std::size_t errorBufferSize) {
  return report(checkRange(value), errorBuffer, errorBufferSize) &&
         report(storeInt(value), errorBuffer, errorBufferSize);
}

bool OvArgBase::setDouble(double value, char* errorBuffer, std::size_t errorBufferSize) {
  if (!report(checkRange(value), errorBuffer, errorBufferSize)) {
    return false;
  }
  if (target_.doubleStorage == nullptr) {
    return report(noStorage("setDouble"), errorBuffer, errorBufferSize);
  }
  *target_.doubleStorage = value;
  return true;
}

bool OvArgBase::setBool(bool value, char* errorBuffer, std::size_t errorBufferSize) {
  if (target_.boolStorage == nullptr) {
    return report(noStorage("setBool"), errorBuffer, errorBufferSize);
  }
  *target_.boolStorage = value;
  return true;
}

bool OvArgBase::setString(const char* text, char* errorBuffer, std::size_t errorBufferSize) {
  return report(storeString(orEmpty(text)), errorBuffer, errorBufferSize);
}

bool OvArgBase::setArgWithFunctor(OvArgumentBuilder* line, char* errorBuffer,
                                  std::size_t errorBufferSize) {
  if (target_.setFunctor == nullptr) {
    return report(noStorage("setArgWithFunctor"), errorBuffer, errorBufferSize);
  }
  return target_.setFunctor->invokeWithResult(line);
}

OvArgBase::Refusal OvArgBase::noStorage(const char* setter, const char* pointer) {
  return {formatText("%s called with NULL %s.", setter, pointer), "pointer is NULL."};
}

bool OvArgBase::report(const Outcome& outcome, char* errorBuffer,
                       std::size_t errorBufferSize) const {
  if (!outcome) {
    return true;
  }
  OvLog::log(OvLog::Normal, "%s of %s: %s", className(), getName(), outcome->logText.c_str());
  copyText(errorBuffer, errorBufferSize, name_ + ' ' + outcome->errorText);
  return false;
}

OvArgBase::Outcome OvArgBase::storeString(const char* text) {
  if (target_.stringStorage == nullptr) {
    return noStorage("setString");
  }
  const std::size_t length = std::strlen(text);
  if (length >= target_.maxLength) {
    return Refusal{
        formatText("setString called with argument %zu long, when max length is %zu.", length,
                   target_.maxLength),
        formatText("string is %zu long when max length is %zu.", length, target_.maxLength)};
  }
  // The text may be the parameter's own.
  std::memmove(target_.stringStorage, text, length + 1);
  return std::nullopt;
}

OvArgBase::Outcome OvArgBase::checkRange(int value) const {
  const int minimum = target_.minInt;
  const int maximum = target_.maxInt;
  if (checksBounds() && value < minimum) {
    return Refusal{formatText("setInt value %d below range [%d, %d]", value, minimum, maximum),
                   formatText("value of %d is below minimum of %d.", value, minimum)};
  }
  if (checksBounds() && value > maximum) {
    return Refusal{formatText("setInt value %d above range [%d, %d]", value, minimum, maximum),
                   formatText("value of %d is above maximum of %d.", value, maximum)};
  }
  return std::nullopt;
}

OvArgBase::Outcome OvArgBase::checkRange(double value) const {
  const double minimum = target_.minDouble;
  const double maximum = target_.maxDouble;
  if (checksBounds() && value < minimum) {
    return Refusal{formatText("setDouble value %g below range [%g, %g]", value, minimum, maximum),
                   formatText("value of %g is below minimum of %g.", value, minimum)};
  }
  if (checksBounds() && value > maximum) {
    return Refusal{formatText("setDouble value %g above range [%g, %g]", value, minimum, maximum),
                   formatText("value of %g is above maximum of %g.", value, maximum)};
  }
  return std::nullopt;
}
