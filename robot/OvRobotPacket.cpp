/*
 * Frames outgoing packets and checks incoming ones with one shared checksum routine. finalize
 * completes a packet whose ID and data are already written, and hasValidChecksum recomputes the
 * sum and compares it with the last two bytes. Both depend on the count byte, which must be in the
 * buffer before computeChecksum runs.
 */
#include "robot/OvRobotPacket.h"

namespace {

constexpr std::uint16_t kBufferSize = 265;
constexpr std::uint16_t kHeaderLength = 4;
constexpr std::uint16_t kChecksumLength = 2;

constexpr int kCountIndex = 2;
constexpr int kIdIndex = 3;

}  // namespace

OvRobotPacket::OvRobotPacket(std::uint8_t sync1, std::uint8_t sync2)
    : OvBasePacket(kBufferSize, kHeaderLength, nullptr, kChecksumLength),
      sync1_(sync1),
      sync2_(sync2) {}

std::uint8_t OvRobotPacket::getID() const {
  return getLength() > kIdIndex ? byteAt(kIdIndex) : 0;
}

void OvRobotPacket::setID(std::uint8_t id) {
  getBuffer()[kIdIndex] = static_cast<char>(id);
}

void OvRobotPacket::finalize() {
  const std::uint16_t length = getLength();
  // Moves the writers back to the start for the header. Three bytes are written, so the ID at
  // index 3 survives, and restoring the length below puts the checksum after the data.
  setLength(0);
  writeUInt8(sync1_);
  writeUInt8(sync2_);
  // The count covers the ID, the data and the checksum: a packet of length 4, with no data, gets 4
  // - 3 + 2 = 3.
  writeUInt8(static_cast<std::uint8_t>(length - kIdIndex + kChecksumLength));
  setLength(length);

  const std::uint16_t checksum = computeChecksum();
  writeUInt8(static_cast<std::uint8_t>(checksum >> 8));
  writeUInt8(static_cast<std::uint8_t>(checksum));
}

std::uint16_t OvRobotPacket::computeChecksum() const {
  const int end = kIdIndex + byteAt(kCountIndex) - kChecksumLength;
  std::uint16_t sum = 0;
  int index = kIdIndex;
  for (; index + 1 < end; index += 2) {
    sum += bigEndianAt(index);
  }
  // With an odd number of bytes the last one has no partner and is XORed in. For a count of 3, end
  // is 3 + 3 - 2 = 4, so the ID alone makes up the sum.
  if (index < end) {
    sum ^= byteAt(index);
  }
  return sum;
}

bool OvRobotPacket::hasValidChecksum() const {
  const int checksumIndex = getLength() - kChecksumLength;
  return checksumIndex >= kHeaderLength && bigEndianAt(checksumIndex) == computeChecksum();
}

std::uint16_t OvRobotPacket::bigEndianAt(int index) const {
  return static_cast<std::uint16_t>(byteAt(index) << 8 | byteAt(index + 1));
}
