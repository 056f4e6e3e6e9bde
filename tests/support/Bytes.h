/*
 * Gives the tests one byte container, filled from raw memory or from a packet.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes toBytes(const void* data, std::size_t size) {
  const auto* first = static_cast<const std::uint8_t*>(data);
  return Bytes(first, first + size);
}

/// All of a library packet, header and footer included.
template <typename Packet>
Bytes bytesOf(const Packet& packet) {
  return toBytes(packet.getBuffer(), packet.getLength());
}

// `front` is a copy, so the caller's operands both stay as they were.
inline Bytes operator+(Bytes front, const Bytes& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}
