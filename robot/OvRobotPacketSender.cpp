/*
 * Turns a command number and its argument into one framed packet and writes that to the device.
 * The send methods start the packet, append a type byte and the argument where there is one, and
 * finish in sendPacket, which adds header and checksum. They share packet_, which startPacket
 * clears for each command, so two sends must not overlap.
 */
#include "robot/OvRobotPacketSender.h"

#include <cstdlib>
#include <string_view>

#include "core/Format.h"

namespace {

// The byte before an argument, which says what it is.
constexpr std::uint8_t kPositiveInteger = 0x3B;
constexpr std::uint8_t kNegativeInteger = 0x1B;
constexpr std::uint8_t kBlock = 0x2B;

}  // namespace

OvRobotPacketSender::OvRobotPacketSender(std::uint8_t sync1, std::uint8_t sync2)
    : OvRobotPacketSender(nullptr, sync1, sync2) {}

OvRobotPacketSender::OvRobotPacketSender(OvDeviceConnection* deviceConnection, std::uint8_t sync1,
                                         std::uint8_t sync2)
    : deviceConnection_(deviceConnection), packet_(sync1, sync2) {}

bool OvRobotPacketSender::isConnectionOpen() const {
  return deviceConnection_ != nullptr &&
         deviceConnection_->getStatus() == OvDeviceConnection::StatusOpen;
}

bool OvRobotPacketSender::sendCommand(std::uint8_t command) {
  startPacket(command);
  return sendPacket();
}

bool OvRobotPacketSender::sendCommandInt(std::uint8_t command, std::int16_t argument) {
  startPacket(command);
  // The sign travels in the type byte and the magnitude after it: -5 goes out as kNegativeInteger
  // and 5. Even -32768 works, since abs computes in int and 32768 fits 16 unsigned bits.
  packet_.writeUInt8(argument >= 0 ? kPositiveInteger : kNegativeInteger);
  packet_.writeUInt16(static_cast<std::uint16_t>(std::abs(argument)));
  return sendPacket();
}

bool OvRobotPacketSender::sendCommandTwoBytes(std::uint8_t command, std::uint8_t high,
                                              std::uint8_t low) {
  // 0x01 and 0x02 make 258. 0xFF and 0xFE make -2, which goes out as a negative integer of
  // magnitude 2, not as the two bytes themselves.
  return sendCommandInt(command, static_cast<std::int16_t>(high << 8 | low));
}

bool OvRobotPacketSender::sendCommandString(std::uint8_t command, const char* text) {
  const std::string_view characters = orEmpty(text);
  if (characters.size() > kLongestText) {
    return false;
  }
  startPacketWithBlock(command, characters.data(), static_cast<int>(characters.size()));
  // The terminator follows the block but is not in its length byte: "abc" is sent with length 3
  // and four bytes.
  packet_.writeUInt8('\0');
  return sendPacket();
}

bool OvRobotPacketSender::sendCommandData(std::uint8_t command, const char* data, int count) {
  // At 250 bytes the header's one-byte count is full: ID, type byte, length byte, data and
  // checksum come to 1 + 1 + 1 + 250 + 2 = 255.
  if (count < 0 || count > kLongestData) {
    return false;
  }
  startPacketWithBlock(command, data, count);
  return sendPacket();
}

void OvRobotPacketSender::startPacket(std::uint8_t command) {
  packet_.clear();
  packet_.setID(command);
}

void OvRobotPacketSender::startPacketWithBlock(std::uint8_t command, const char* data, int count) {
  startPacket(command);
  packet_.writeUInt8(kBlock);
  packet_.writeUInt8(static_cast<std::uint8_t>(count));
  packet_.writeStringN(data, count);
}

bool OvRobotPacketSender::sendPacket() {
  if (!isConnectionOpen()) {
    return false;
  }
  packet_.finalize();
  // The controller drops a command that lacks its end, so a short write has sent nothing.
  return deviceConnection_->write(packet_.getBuffer(), packet_.getLength()) == packet_.getLength();
}
