#pragma once

#include <cstdint>

#include "core/OvDeviceConnection.h"
#include "robot/OvRobotPacket.h"

/// Assembles the robot controller's packets from the bytes of a borrowed device connection. It
/// keeps nothing between calls. Not thread-safe.
class OvRobotPacketReceiver {
public:
  /// With `allocatePackets`, every packet received is a new one, which the caller deletes.
  /// Without, it is the receiver's own, and valid until the next call.
  explicit OvRobotPacketReceiver(bool allocatePackets = false, std::uint8_t sync1 = kRobotSync1,
                                 std::uint8_t sync2 = kRobotSync2);
  explicit OvRobotPacketReceiver(OvDeviceConnection* deviceConnection, bool allocatePackets = false,
                                 std::uint8_t sync1 = kRobotSync1,
                                 std::uint8_t sync2 = kRobotSync2);
  virtual ~OvRobotPacketReceiver() = default;

  void setDeviceConnection(OvDeviceConnection* connection) { deviceConnection_ = connection; }
  OvDeviceConnection* getDeviceConnection() const { return deviceConnection_; }
  bool isAllocatingPackets() const { return allocatePackets_; }

  /// The next packet, ready to be read from its first data byte; null when none begins within
  /// `msWait` ms, or when there is no open device. A packet that has begun is awaited beyond that
  /// time, but a gap of more than 100 ms within it loses it and ends the call. Noise is skipped,
  /// and so is a packet with a bad checksum, which is logged.
  ///
  /// From an OvLogFileConnection it takes one line as it stands, without waiting.
  OvRobotPacket* receivePacket(int msWait = 0);

private:
  enum class Frame { Valid, Invalid, Stalled };

  bool replayLine(OvRobotPacket& packet);
  bool findPacket(OvRobotPacket& packet, int msWait);
  Frame readRestOfFrame(OvRobotPacket& packet);
  void startPacket(OvRobotPacket& packet);
  bool readWithoutGap(char* bytes, int count);

  OvDeviceConnection* deviceConnection_;
  bool allocatePackets_;
  std::uint8_t sync1_;
  std::uint8_t sync2_;
  OvRobotPacket packet_;
};
