#include "core/OvSocket.h"
#include "net/NetBuild.h"
#include "net/OvNetPacket.h"

const char* const NetBuild::kPlatformName = "Linux";
const std::uint16_t NetBuild::kDatagramSize = OvNetPacket::kMaxLength;

bool NetBuild::isNoDatagram(int error) {
  return OvSocket::isWouldBlock(error);
}

// A packet of the client's build keeps its size and its layout.
void OvNetPacket::prepareToCopy(const OvNetPacket& /*other*/) {}
