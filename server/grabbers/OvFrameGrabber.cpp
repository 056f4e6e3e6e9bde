/*
 * Gives the board drivers a common way to print failures on standard error and to bring parameter
 * values into range. A driver can report and give up in one return statement, because fail and the
 * functions built on it give false.
 */
#include "server/grabbers/OvFrameGrabber.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/Format.h"

OvFrameGrabber::OvFrameGrabber(const char* driverName, std::vector<const char*> parameterNames)
    : driverName_(driverName), parameterNames_(std::move(parameterNames)) {}

void OvFrameGrabber::report(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
}

bool OvFrameGrabber::fail(const std::string& message) {
  report(message);
  return false;
}

// For example, -0.5 gives 0 and 1.7 gives 1.
float OvFrameGrabber::limitToUnitRange(float value) {
  // Written so that a NaN becomes 0.
  return value > 0 ? std::min(value, 1.0F) : 0;
}

bool OvFrameGrabber::cannotSet(const char* name, float value) const {
  return fail(
      formatText("Cannot set parameter %s to value %g using %s driver", name, value, driverName_));
}

bool OvFrameGrabber::cannotGet(const char* name) const {
  return fail(formatText("No such parameter %s using %s driver", name, driverName_));
}
