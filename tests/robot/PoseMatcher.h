#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

#include "core/OvPose.h"

inline std::ostream& operator<<(std::ostream& stream, const OvPose& pose) {
  return stream << '(' << pose.getX() << ", " << pose.getY() << ", " << pose.getTh() << ')';
}

/// Equal up to rounding. Headings are compared as they stand, so 270 is not -90.
MATCHER_P(IsPose, expected, "") {
  constexpr double kRounding = 1e-6;
  return arg.distanceTo(expected) < kRounding &&
         std::abs(arg.getTh() - expected.getTh()) < kRounding;
}
