#include "core/OvBasePacket.h"

void OvBasePacket::setBuffer(char* buffer, std::uint16_t capacity) {
  setBuffer(buffer);
  capacity_ = capacity;
}

void OvBasePacket::setCapacity(std::uint16_t capacity) {
  if (capacity <= room()) {
    return;
  }
  ownBuffer_ = std::make_unique<char[]>(capacity);
  buffer_ = ownBuffer_.get();
  capacity_ = capacity;
}
