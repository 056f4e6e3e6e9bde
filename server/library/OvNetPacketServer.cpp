// What the server's build adds to OvNetPacket.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/Format.h"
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

  // strtod knows "INF" and "-INF" too.
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return *end == '\0' ? value : 0;
}
