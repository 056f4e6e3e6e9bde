#pragma once

#include <cstdint>

#include "core/OvDeviceConnection.h"
#include "robot/OvRobotPacket.h"

/// Builds commands for the robot controller and writes them to a borrowed device connection.
/// Not thread-safe.
///
/// Each `sendCommand...` is true when the device took the whole command, and false when it took
/// less, or when there is no open device. Nothing is logged.
class OvRobotPacketSender {
public:
  static constexpr int kLongestText = 200;
  static constexpr int kLongestData = 250;

  explicit OvRobotPacketSender(std::uint8_t sync1 = kRobotSync1, std::uint8_t sync2 = kRobotSync2);
  explicit OvRobotPacketSender(OvDeviceConnection* deviceConnection,
                               std::uint8_t sync1 = kRobotSync1, std::uint8_t sync2 = kRobotSync2);
  virtual ~OvRobotPacketSender() = default;

  void setDeviceConnection(OvDeviceConnection* connection) { deviceConnection_ = connection; }
  OvDeviceConnection* getDeviceConnection() const { return deviceConnection_; }
  bool isConnectionOpen() const;

  bool sendCommand(std::uint8_t command);
  bool sendCommandInt(std::uint8_t command, std::int16_t argument);

  /// The argument is the integer whose bits are those of the two bytes.
  bool sendCommandTwoBytes(std::uint8_t command, std::uint8_t high, std::uint8_t low);

  /// Refuses a text longer than kLongestText. Null counts as the empty text.
  bool sendCommandString(std::uint8_t command, const char* text);

  /// Refuses more than kLongestData bytes, and a negative count.
  bool sendCommandData(std::uint8_t command, const char* data, int count);

private:
  void startPacket(std::uint8_t command);
  void startPacketWithBlock(std::uint8_t command, const char* data, int count);
  bool sendPacket();

  OvDeviceConnection* deviceConnection_;
  OvRobotPacket packet_;
};
