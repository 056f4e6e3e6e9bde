#include "net/OvNetPacket.h"

#include <algorithm>

namespace {

constexpr int kLengthOffset = 2;
constexpr int kCommandOffset = 4;
constexpr int kFirstCoveredOffset = 3;

}  // namespace

OvNetPacket::OvNetPacket(std::uint16_t bufferSize)
    : OvBasePacket(bufferSize, kHeaderLength, nullptr, kFooterLength) {}

void OvNetPacket::clear() {
  OvBasePacket::clear();
  command_ = 0;
  finalized_ = false;
}

void OvNetPacket::finalize() {
  const int dataEnd = finalized_ ? getLength() - kFooterLength : getLength();

  setLength(0);
  writeUInt8(kSync1);
  writeUInt8(kSync2);
  writeUInt16(dataEnd + kFooterLength);
  writeUInt16(command_);
  setLength(dataEnd);

  // Unlike every other number, the checksum goes high byte first.
  const std::uint16_t checksum = computeChecksum();
  writeUInt8(checksum >> 8);
  writeUInt8(checksum & 0xFF);
  finalized_ = true;
}

void OvNetPacket::rewindRead() {
  setReadPosition(kCommandOffset);
  command_ = readUInt16();
  OvBasePacket::rewindRead();
}

void OvNetPacket::copyFrom(const OvNetPacket* other) {
  if (other == this) {
    return;
  }
  prepareToCopy(*other);
  OvBasePacket::copyFrom(other);
  if (canCopy(*other)) {
    command_ = other->command_;
    finalized_ = other->finalized_;
  }
}

bool OvNetPacket::hasValidChecksum() const {
  const int dataEnd = getLength() - kFooterLength;
  return dataEnd >= getHeaderLength() &&
         checksumOfFirst(dataEnd) == (byteAt(dataEnd) << 8 | byteAt(dataEnd + 1));
}

int OvNetPacket::getLengthField() const {
  return getLength() < kCommandOffset ? 0 : byteAt(kLengthOffset) | byteAt(kLengthOffset + 1) << 8;
}

// It leaves out the first three bytes, and the last one of an odd length. Peers expect just that.
std::uint16_t OvNetPacket::checksumOfFirst(int length) const {
  // Checking the bounds for each byte would cost a tenth of the time of compressing a frame.
  const auto* const bytes = reinterpret_cast<const std::uint8_t*>(getBuffer());
  const int end = std::min(length, room());
  std::uint16_t sum = 0;
  int index = kFirstCoveredOffset;
  for (; index + 2 < end; index += 2) {
    sum += bytes[index] << 8 | bytes[index + 1];
  }
  return index < end ? sum ^ byteAt(index) : sum;
}
