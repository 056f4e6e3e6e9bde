#include "net/NetBuild.h"
#include "net/OvNetPacket.h"

const char* const NetBuild::kPlatformName = "Linux";
const std::uint16_t NetBuild::kDatagramSize = OvNetPacket::kMaxLength;

// Only a connected socket is told.
bool NetBuild::isEarlierRefusal(int /*error*/) {
  return false;
}

// A packet of the client's build keeps its size and its layout.
void OvNetPacket::prepareToCopy(const OvNetPacket& /*other*/) {}
