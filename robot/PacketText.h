#pragma once

#include <string>

#include "robot/OvRobotPacket.h"

/// The next text of `packet`; empty when it has run out.
inline std::string readText(OvRobotPacket& packet) {
  constexpr int kLongerThanAnyPacket = 256;
  char text[kLongerThanAnyPacket + 1];
  packet.readString(text, kLongerThanAnyPacket);
  return text;
}
