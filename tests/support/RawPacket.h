#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/Bytes.h"

// The request protocol's framing, written from docs/protocol.md alone. It shares no code with the
// library, so that a fault there cannot cancel itself out in a test.

struct RawPacket {
  int command = 0;
  Bytes data;

  /// The little-endian number at `offset` of the data. Both throw when it is not all there.
  std::uint16_t u16At(std::size_t offset) const;
  std::uint32_t u32At(std::size_t offset) const;

  /// The text that starts at `offset`, without its terminator.
  std::string textAt(std::size_t offset) const;

  /// Header, data and checksum.
  Bytes framed() const;

  /// Nothing unless `bytes` are exactly one good packet.
  static std::optional<RawPacket> parse(const Bytes& bytes);

  bool operator==(const RawPacket& other) const {
    return command == other.command && data == other.data;
  }
};

std::ostream& operator<<(std::ostream& stream, const RawPacket& packet);

// Fields of a packet's data, to be joined with +.
Bytes u16Field(int value);
Bytes u32Field(std::int64_t value);
Bytes textField(const std::string& text);

namespace from_server {
constexpr int kShutdown = 1;
constexpr int kIntroduction = 2;
constexpr int kUdpIntroduction = 3;
constexpr int kUdpConfirmation = 4;
constexpr int kConnected = 5;
constexpr int kRejected = 6;
constexpr int kTcpOnly = 7;
constexpr int kList = 129;
constexpr int kListEntry = 130;
constexpr int kListArguments = 131;
}  // namespace from_server

namespace from_client {
constexpr int kShutdown = 1;
constexpr int kIntroduction = 2;
constexpr int kUdpIntroduction = 3;
constexpr int kUdpConfirmation = 4;
constexpr int kTcpOnly = 5;
constexpr int kRequest = 129;
constexpr int kRequestStop = 130;
}  // namespace from_client
