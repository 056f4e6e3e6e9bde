/*
 * Turns commands and data into the protocol's framed bytes and back. Framing has a single
 * definition: parse only cuts the command and data out, frames them again and compares, so a wrong
 * mark, length or checksum fails in the same test. The field functions build data low byte first,
 * and the readers of RawPacket undo them.
 */
#include "tests/support/RawPacket.h"

#include <algorithm>

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kChecksumSize = 2;
constexpr std::size_t kMostBytesShown = 40;

// Takes a packet that still lacks its checksum, at least 6 bytes. The sum wraps at 16 bits.
// Without data, left starts at 4, so bytes 3 and 4 are added as one pair and byte 5 is xored.
std::uint16_t checksumOf(const Bytes& bytes) {
  std::uint16_t sum = 0;
  std::size_t index = 3;
  for (std::size_t left = bytes.size() - 2; left > 3; left -= 2, index += 2) {
    sum += bytes[index] * 256 + bytes[index + 1];
  }
  return sum ^ bytes[index];
}

}  // namespace

std::uint16_t RawPacket::u16At(std::size_t offset) const {
  return data.at(offset) + data.at(offset + 1) * 256;
}

std::uint32_t RawPacket::u32At(std::size_t offset) const {
  // Unsigned, since a high half of 32768 or more would overflow an int.
  return u16At(offset) + u16At(offset + 2) * 65536U;
}

std::string RawPacket::textAt(std::size_t offset) const {
  std::string text;
  while (data.at(offset) != 0) {
    text += static_cast<char>(data[offset++]);
  }
  return text;
}

Bytes RawPacket::framed() const {
  const int length = static_cast<int>(kHeaderSize + data.size() + kChecksumSize);
  Bytes bytes = Bytes{0x0F, 0x0C} + u16Field(length) + u16Field(command) + data;
  const std::uint16_t checksum = checksumOf(bytes);
  // High byte first, unlike the fields before it.
  bytes.push_back(checksum / 256);
  bytes.push_back(checksum % 256);
  return bytes;
}

std::optional<RawPacket> RawPacket::parse(const Bytes& bytes) {
  if (bytes.size() < kHeaderSize + kChecksumSize) {
    return std::nullopt;
  }
  const RawPacket packet{bytes[4] + bytes[5] * 256,
                         Bytes(bytes.begin() + kHeaderSize, bytes.end() - kChecksumSize)};
  return packet.framed() == bytes ? std::optional(packet) : std::nullopt;
}

std::ostream& operator<<(std::ostream& stream, const RawPacket& packet) {
  stream << "command " << packet.command << " with " << packet.data.size() << " bytes:";
  for (std::size_t index = 0; index < std::min(packet.data.size(), kMostBytesShown); ++index) {
    stream << ' ' << int{packet.data[index]};
  }
  return stream;
}

Bytes u16Field(int value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes u32Field(std::int64_t value) {
  return u16Field(static_cast<int>(value & 0xFFFF)) +
         u16Field(static_cast<int>(value >> 16 & 0xFFFF));
}

Bytes textField(const std::string& text) {
  return toBytes(text.c_str(), text.size() + 1);
}
