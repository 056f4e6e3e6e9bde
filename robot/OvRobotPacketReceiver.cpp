/*
 * Finds packets in a byte stream by looking for the first sync byte and then reading as many bytes
 * as the frame's count announces. receivePacket chooses the packet to fill and the way to fill it:
 * findPacket tries frame after frame on a live device, while replayLine takes a single read from a
 * log file. A frame's bytes are gathered in a local buffer first and enter the packet when the
 * body is complete.
 */
#include "robot/OvRobotPacketReceiver.h"

#include <algorithm>
#include <memory>

#include "core/OvLog.h"
#include "robot/OvLogFileConnection.h"

namespace {

/// The most that the one-byte count in a header can announce.
constexpr int kLongestBody = 255;

constexpr int kLongestGapMs = 100;
constexpr unsigned int kReadWaitMs = 1;

}  // namespace

OvRobotPacketReceiver::OvRobotPacketReceiver(bool allocatePackets, std::uint8_t sync1,
                                             std::uint8_t sync2)
    : OvRobotPacketReceiver(nullptr, allocatePackets, sync1, sync2) {}

OvRobotPacketReceiver::OvRobotPacketReceiver(OvDeviceConnection* deviceConnection,
                                             bool allocatePackets, std::uint8_t sync1,
                                             std::uint8_t sync2)
    : deviceConnection_(deviceConnection),
      allocatePackets_(allocatePackets),
      sync1_(sync1),
      sync2_(sync2),
      packet_(sync1, sync2) {}

OvRobotPacket* OvRobotPacketReceiver::receivePacket(int msWait) {
  if (deviceConnection_ == nullptr ||
      deviceConnection_->getStatus() != OvDeviceConnection::StatusOpen) {
    return nullptr;
  }
  // Owned here until success, so a call that finds nothing frees the new packet; release then
  // hands it to the caller.
  auto allocated = allocatePackets_ ? std::make_unique<OvRobotPacket>(sync1_, sync2_) : nullptr;
  OvRobotPacket& packet = allocated ? *allocated : packet_;

  const bool isLog = dynamic_cast<OvLogFileConnection*>(deviceConnection_) != nullptr;
  if (!(isLog ? replayLine(packet) : findPacket(packet, std::max(msWait, 0)))) {
    return nullptr;
  }
  packet.rewindRead();
  return allocated ? allocated.release() : &packet_;
}

bool OvRobotPacketReceiver::replayLine(OvRobotPacket& packet) {
  startPacket(packet);
  char bytes[kLongestBody];
  // The bytes go in from index 0 as they were read, with no test of sync bytes or checksum.
  const int count = deviceConnection_->read(bytes, sizeof bytes, 0);
  if (count <= 0) {
    return false;
  }
  packet.writeData(bytes, count);
  return true;
}

bool OvRobotPacketReceiver::findPacket(OvRobotPacket& packet, int msWait) {
  const OvTime start;
  // The wait shrinks by the time already spent: of 50 ms, 30 are left after 20. A negative elapsed
  // time counts as 0, so a clock set back cannot lengthen the wait. With a wait of 0 the first
  // read still takes place.
  for (int msLeft = msWait; msLeft >= 0; msLeft = msWait - std::max(start.mSecSince(), 0)) {
    char byte = 0;
    if (deviceConnection_->read(&byte, 1, msLeft) <= 0) {
      return false;
    }
    if (static_cast<std::uint8_t>(byte) != sync1_) {
      continue;
    }
    const Frame frame = readRestOfFrame(packet);
    // A stalled frame ends the call. After an invalid one the search goes on with the next unread
    // byte, so the bytes already taken are not searched again.
    if (frame != Frame::Invalid) {
      return frame == Frame::Valid;
    }
  }
  return false;
}

OvRobotPacketReceiver::Frame OvRobotPacketReceiver::readRestOfFrame(OvRobotPacket& packet) {
  // Called straight after the first sync byte, so that the packet's time is that of its beginning
  // and not of its end.
  startPacket(packet);

  char byte = 0;
  if (!readWithoutGap(&byte, 1)) {
    return Frame::Stalled;
  }
  if (static_cast<std::uint8_t>(byte) != sync2_) {
    return Frame::Invalid;
  }
  if (!readWithoutGap(&byte, 1)) {
    return Frame::Stalled;
  }
  const auto count = static_cast<std::uint8_t>(byte);
  char body[kLongestBody];
  // A count of 0 reads nothing. The packet then has 3 bytes, and hasValidChecksum refuses it
  // because 3 - 2 is less than the header length of 4.
  if (!readWithoutGap(body, count)) {
    return Frame::Stalled;
  }

  packet.writeUInt8(sync1_);
  packet.writeUInt8(sync2_);
  packet.writeUInt8(count);
  packet.writeData(body, count);
  if (!packet.hasValidChecksum()) {
    OvLog::log(OvLog::Normal, "OvRobotPacketReceiver::receivePacket: bad packet, bad checksum");
    return Frame::Invalid;
  }
  return Frame::Valid;
}

void OvRobotPacketReceiver::startPacket(OvRobotPacket& packet) {
  packet.clear();
  packet.setLength(0);
  packet.setTimeReceived(deviceConnection_->getReceiveTime(0));
}

bool OvRobotPacketReceiver::readWithoutGap(char* bytes, int count) {
  OvTime lastData;
  for (int got = 0; got < count;) {
    // Judged before the read: a thread that was held up must not blame the line for it.
    const bool isLastTry = lastData.mSecSince() > kLongestGapMs;
    const int arrived = deviceConnection_->read(bytes + got, count - got, kReadWaitMs);
    if (arrived > 0) {
      got += arrived;
      // Each arrival restarts the clock, so the limit applies to a single gap and not to the whole
      // body.
      lastData.setToNow();
    } else if (isLastTry) {
      return false;
    }
  }
  return true;
}
