// What the server's build adds to OvNetPacket.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Format.h"
#include "core/Words.h"
#include "net/OvNetPacket.h"

namespace {

constexpr int kLongestNumberText = 256;

}  // namespace

void OvNetPacket::prepareToCopy(const OvNetPacket& other) {
  setCapacity(std::min<int>(other.getLength() + other.getFooterLength(),
                            std::numeric_limits<std::uint16_t>::max()));
  setHeaderLength(other.getHeaderLength());
  setFooterLength(other.getFooterLength());
}

void OvNetPacket::writeDouble(double value) {
  if (std::isinf(value)) {
    writeString(value < 0 ? "-INF" : "INF");
  } else {
    writeString(formatText("%g", value).c_str());
  }
}

double OvNetPacket::readDouble() {
  char text[kLongestNumberText + 1];
  readString(text, kLongestNumberText);

  // As the configuration reads its doubles: a number that is written some other way reads as 0.
  return decimalNumberOrInfinity(text).value_or(0);
}
