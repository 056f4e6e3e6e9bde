#pragma once

#include <cstdint>

#include "core/OvBasePacket.h"
#include "core/OvTime.h"
#include "robot/RobotProtocol.h"

/// A packet of the robot controller's serial protocol: two sync bytes, the count of the bytes that
/// follow, an ID, at most 252 data bytes, and a checksum sent high byte first.
///
/// To build one: `clear`, `setID`, the writers, `finalize`.
class OvRobotPacket : public OvBasePacket {
public:
  explicit OvRobotPacket(std::uint8_t sync1 = kRobotSync1, std::uint8_t sync2 = kRobotSync2);

  /// In a command, its number. 0 for a packet that is shorter than its header.
  std::uint8_t getID() const;
  void setID(std::uint8_t id);

  /// Writes the header and appends the checksum. A second call appends a second checksum.
  void finalize() override;

  /// Over the ID and the data, as far as the header says that they reach.
  std::uint16_t computeChecksum() const;
  bool hasValidChecksum() const;

  /// When the first byte arrived; at first, when the packet was made.
  OvTime getTimeReceived() const { return timeReceived_; }
  void setTimeReceived(OvTime time) { timeReceived_ = time; }

private:
  std::uint16_t bigEndianAt(int index) const;

  std::uint8_t sync1_;
  std::uint8_t sync2_;
  OvTime timeReceived_;
};
