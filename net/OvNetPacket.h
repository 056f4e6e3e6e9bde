#pragma once

#include <cstdint>

#include "core/OvBasePacket.h"

/// A packet of the request protocol: two sync bytes, the whole length, the command, the data and a
/// checksum (docs/protocol.md).
///
/// To send: `setCommand`, the writers, `finalize`. To read one that has arrived:
/// `hasValidChecksum`, `rewindRead`, the readers.
class OvNetPacket : public OvBasePacket {
public:
  static constexpr std::uint8_t kSync1 = 0x0F;
  static constexpr std::uint8_t kSync2 = 0x0C;
  static constexpr int kHeaderLength = 6;
  static constexpr int kFooterLength = 2;

  /// The bounds of a whole packet on the wire, and of its data.
  static constexpr int kMinLength = kHeaderLength + kFooterLength;
  static constexpr int kMaxLength = 32000;
  static constexpr int kMaxDataLength = kMaxLength - kMinLength;

  static constexpr std::uint16_t kBufferSize = 32005;

  explicit OvNetPacket(std::uint16_t bufferSize = kBufferSize);

  /// Also forgets the command. The read position stays.
  void clear() override;

  /// Writes the header and appends the checksum. It may be repeated, after a change of the command
  /// too, but no data may be added in between.
  void finalize() override;

  /// Also takes the command from the header.
  void rewindRead() override;

  /// Becomes a copy of `other`, with its command and its read position. A packet that is too small
  /// for that grows in the server's build, and overflows in the client's.
  virtual void copyFrom(const OvNetPacket* other);
  using OvBasePacket::copyFrom;

  /// The header changes only at the next `finalize`.
  void setCommand(std::uint16_t command) { command_ = command; }
  std::uint16_t getCommand() const { return command_; }

  /// The checksum of the bytes before the present length.
  std::uint16_t computeChecksum() const { return checksumOfFirst(getLength()); }

  /// Whether the last two bytes are the checksum of those before them.
  bool hasValidChecksum() const;

  /// The length that the header claims; 0 while that field is incomplete.
  int getLengthField() const;

  /// Whether a finalized packet may be sent: nothing was lost from it, and it is not too long.
  bool isSendable() const { return !hasOverflowed() && getLength() <= kMaxLength; }

  // The server's build only.

  /// Writes the value as a text: "%g", "INF" or "-INF".
  void writeDouble(double value);

  /// 0 for a text that is not a number as a whole.
  double readDouble();

private:
  std::uint16_t checksumOfFirst(int length) const;

  /// Each build's own first step of `copyFrom`.
  void prepareToCopy(const OvNetPacket& other);

  bool finalized_ = false;
  std::uint16_t command_ = 0;
};
