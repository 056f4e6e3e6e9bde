#include "core/OvSocket.h"
#include "net/NetBuild.h"
#include "platform/Win32.h"

const char* const NetBuild::kPlatformName = "Windows";
const std::uint16_t NetBuild::kDatagramSize = 32020;

bool NetBuild::isNoDatagram(int error) {
  // Winsock reports on a later read that some client's port refused a datagram.
  return OvSocket::isWouldBlock(error) || error == WSAECONNRESET;
}
