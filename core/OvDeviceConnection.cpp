/*
 * Sends a finished packet through the device's own `write` and puts status numbers into words,
 * keeping no state of its own.
 */
#include "core/OvDeviceConnection.h"

int OvDeviceConnection::writePacket(const OvBasePacket* packet) {
  if (packet == nullptr || packet->getLength() == 0) {
    return 0;
  }
  // A length beyond the capacity would make `write` read past the buffer.
  if (packet->hasOverflowed() || packet->getLength() > packet->getCapacity()) {
    return -1;
  }
  return write(packet->getBuffer(), packet->getLength());
}

const char* OvDeviceConnection::getStatusText(int status) {
  switch (status) {
    case StatusNeverOpened:
      return "never opened";
    case StatusOpen:
      return "open";
    case StatusOpenFailed:
      return "open failed";
    case StatusClosed:
      return "closed";
    case StatusClosedOnError:
      return "closed on error";
    default:
      return nullptr;
  }
}
