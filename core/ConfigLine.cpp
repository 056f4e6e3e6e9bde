/*
 * Stores the value of one configuration line in a parameter. `assignTo` checks that the text suits
 * the parameter's kind and then hands over to the method for that kind, which converts, stores and
 * logs. A parameter may still refuse the value, and its answer is passed back as the result. The
 * caller's error buffer is emptied on construction and shared by the steps that follow.
 */
#include "core/ConfigLine.h"

#include "core/Format.h"
#include "core/OvLog.h"
#include "core/OvUtil.h"

namespace {

using Kind = OvArgBase::Kind;

// Hands `stored` back, so that a caller can log and return in one statement.
bool logOutcome(bool stored, const OvArgBase& param, const std::string& value) {
  OvLog::log(OvLog::Verbose,
             stored ? "Set parameter '%s' to '%s'" : "Could not set parameter '%s' to '%s'",
             param.getName(), value.c_str());
  return stored;
}

// Files hold six digits, so a value at its bound may have been written as a number just beyond it.
double undoRoundingOfBounds(const OvArgBase& param, const char* text, double value) {
  // A maximum of 0.1234567 is written as 0.123457, which reads back as too large; the text equals
  // the bound's own `%g` form, so the exact bound is returned. Other values pass unchanged, even
  // out of range, and are left to `setDouble`.
  if (value < param.getMinDouble() && formatText("%g", param.getMinDouble()) == text) {
    return param.getMinDouble();
  }
  if (value > param.getMaxDouble() && formatText("%g", param.getMaxDouble()) == text) {
    return param.getMaxDouble();
  }
  return value;
}

}  // namespace

ConfigLine::ConfigLine(OvArgumentBuilder& arguments, char* errorBuffer, std::size_t errorBufferSize)
    : builder_(arguments), errorBuffer_(errorBuffer), errorBufferSize_(errorBufferSize) {
  setErrorText("");
}

bool ConfigLine::assignTo(OvArgBase& param) {
  // A bare name is no error: the parameter keeps its value.
  if (arguments().getArgCount() == 0) {
    OvLog::log(OvLog::Verbose, "OvConfig: parameter '%s' has no argument.", param.getName());
    return true;
  }
  // Comes before the switch, so that only fitting text reaches the conversions.
  if (!fitsKind(param.getKind())) {
    reportWrongArgument(param);
    return false;
  }
  switch (param.getKind()) {
    case Kind::Int:
      return assignInt(param);
    case Kind::Double:
      return assignDouble(param);
    case Kind::Bool:
      return assignBool(param);
    case Kind::String:
      return assignString(param);
    case Kind::Functor:
      return assignWithFunctor(param);
    default:
      // Counts as success, so such a kind does not make the line fail.
      OvLog::log(OvLog::Terse, "Have no argument type for config '%s', got string '%s'.\n",
                 param.getName(), arguments().getFullString());
      return true;
  }
}

void ConfigLine::setErrorText(const std::string& text) const {
  copyText(errorBuffer_, errorBufferSize_, text);
}

bool ConfigLine::fitsKind(Kind kind) const {
  switch (kind) {
    case Kind::Int:
      return arguments().argIsInt(0);
    case Kind::Double:
      return isDouble(0);
    case Kind::Bool:
      return arguments().argIsBool(0);
    // Strings take any text, and a functor judges the arguments itself.
    default:
      return true;
  }
}

bool ConfigLine::assignInt(OvArgBase& param) {
  const int value = arguments().argAsInt(0);
  const bool stored = param.setInt(value, errorBuffer_, errorBufferSize_);
  OvLog::log(OvLog::Verbose,
             stored ? "Set parameter '%s' to '%d'" : "Could not parameter '%s' to '%d'",
             param.getName(), value);
  return stored;
}

bool ConfigLine::assignDouble(OvArgBase& param) {
  const double value =
      undoRoundingOfBounds(param, arguments().getArg(0), arguments().argAsDouble(0));
  return logOutcome(param.setDouble(value, errorBuffer_, errorBufferSize_), param,
                    doubleText(value));
}

bool ConfigLine::assignBool(OvArgBase& param) {
  const bool value = arguments().argAsBool(0);
  const bool stored = param.setBool(value, errorBuffer_, errorBufferSize_);
  OvLog::log(OvLog::Verbose,
             stored ? "Set parameter '%s' to %s" : "Could not set parameter '%s' to %s",
             param.getName(), OvUtil::boolText(value));
  return stored;
}

bool ConfigLine::assignString(OvArgBase& param) {
  // The full text is used, not just argument 0, so a value of several words stays whole.
  const char* text = arguments().getFullString();
  return logOutcome(param.setString(text), param, text);
}

bool ConfigLine::assignWithFunctor(OvArgBase& param) {
  // The functor receives the builder itself, so it is not limited to the first argument.
  const bool accepted = param.setArgWithFunctor(&builder_);
  const char* text = arguments().getFullString();
  if (accepted) {
    OvLog::log(OvLog::Verbose, "Set arg '%s' with '%s'", param.getName(), text);
    return true;
  }
  // Another parameter of the same name may have given a better reason.
  if (errorBuffer_ != nullptr && errorBufferSize_ > 0 && errorBuffer_[0] == '\0') {
    setErrorText(formatText("%s could not be set to '%s'.", param.getName(), text));
  }
  return logOutcome(false, param, text);
}
