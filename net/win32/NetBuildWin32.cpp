#include "net/NetBuild.h"
#include "platform/Win32.h"

const char* const NetBuild::kPlatformName = "Windows";
const std::uint16_t NetBuild::kDatagramSize = 32020;

bool NetBuild::isEarlierRefusal(int error) {
  return error == WSAECONNRESET;
}
