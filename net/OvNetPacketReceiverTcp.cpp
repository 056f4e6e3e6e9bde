/*
 * Cuts a TCP byte stream into packets and hands each one with a valid checksum to the callback.
 * readData repeats readPacket until the input runs out, the budget is spent or the connection
 * ends, and gives false only for a closed or failed connection. The header is gathered byte by
 * byte, then the rest in larger reads once the length is known. state_ and packet_ outlive a call,
 * so a packet that has arrived in part is continued in the next pass.
 */
#include "net/OvNetPacketReceiverTcp.h"

#include "core/OvLog.h"
#include "core/OvTime.h"
#include "net/PassBudget.h"

namespace {

constexpr int kLongestReadMs = 100;

bool isHarmless(int error) {
  // On a non-blocking socket this only means that no more bytes are there yet, which is how a pass
  // often ends, even in the middle of a packet.
  if (OvSocket::isWouldBlock(error)) {
    return true;
  }
  OvLog::log(OvLog::Terse, "Failed on read TCP, error %d", error);
  OvLog::log(OvLog::Terse, "Failed on the tcp read");
  return false;
}

}  // namespace

bool OvNetPacketReceiverTcp::readData() {
  PassBudget budget;
  while (!budget.isSpent()) {
    switch (readPacket(kLongestReadMs)) {
      case READ_PACKET: {
        // A request that follows on this one's reply waits for the next pass, or the quickest of
        // several clients would get more turns than the others.
        const bool isLast = !socket_->hasInput();
        if (processPacketCB_ != nullptr) {
          // The next packet is read into the same packet_, so the callback must copy what it wants
          // to keep.
          processPacketCB_->invoke(&packet_);
        }
        if (isLast) {
          return true;
        }
        budget.notePacket();
        break;
      }
      case READ_BAD:
        budget.noteDropped();
        break;
      case READ_TIMED_OUT:
        OvLog::log(OvLog::Terse, "ReadTcp timed out");
        // The state is still STATE_BODY, so the next call goes on with the same packet.
        return true;
      case READ_CLOSED:
        OvLog::log(OvLog::Terse, "Connection to %s closed.",
                   OvSocket::addressToText(socket_->getAddress()).c_str());
        return false;
      case READ_FAILED:
        return isHarmless(OvSocket::lastError());
    }
  }
  return true;
}

OvNetPacketReceiverTcp::ReadResult OvNetPacketReceiverTcp::readPacket(int msWait) {
  const OvTime started;
  while (state_ != STATE_BODY) {
    if (const auto result = readHeaderByte()) {
      return *result;
    }
  }
  // The time limit covers only this loop. The body is tried at least once, however long the header
  // took.
  do {
    if (const auto result = readBody()) {
      return *result;
    }
  } while (started.mSecSince() <= msWait);
  return READ_TIMED_OUT;
}

std::optional<OvNetPacketReceiverTcp::ReadResult> OvNetPacketReceiverTcp::readHeaderByte() {
  std::uint8_t byte = 0;
  const int count = socket_->read(&byte, 1);
  if (count <= 0) {
    // Zero means that the peer has closed. Below zero, readData looks at the error to tell a lack
    // of input from a failure.
    return count == 0 ? READ_CLOSED : READ_FAILED;
  }

  if (state_ == STATE_SYNC1) {
    if (byte != OvNetPacket::kSync1) {
      OvLog::log(OvLog::Terse, "Bad char in sync1 %d", byte);
      return READ_BAD;
    }
    packet_.clear();
    // The header itself is about to be written, so writing has to begin at offset 0 and not behind
    // the space for the header.
    packet_.setLength(0);
  } else if (state_ == STATE_SYNC2 && byte != OvNetPacket::kSync2) {
    // The byte is not tried as a first sync byte, so a stray one costs the packet after it.
    OvLog::log(OvLog::Terse, "Bad char in sync2 %d, returning to sync1", byte);
    // With the bytes 0x0F 0x0F 0x0C, the second fails here and the third then fails as a first
    // sync byte.
    state_ = STATE_SYNC1;
    return READ_BAD;
  }

  packet_.writeUInt8(byte);
  // This relies on the states being numbered in the order of the header's bytes, with STATE_BODY
  // after them.
  state_ = static_cast<State>(state_ + 1);
  return std::nullopt;
}

std::optional<OvNetPacketReceiverTcp::ReadResult> OvNetPacketReceiverTcp::readBody() {
  const int packetLength = packet_.getLengthField();
  if (packetLength > OvNetPacket::kMaxLength || packetLength < OvNetPacket::kMinLength) {
    OvLog::log(OvLog::Normal,
               "OvNetPacketReceiverTcp::readPacket: bad packet length, it is %d which is more than "
               "max length of %d bytes or less than the minimum %d",
               packetLength, OvNetPacket::kMaxLength, OvNetPacket::kMinLength);
    state_ = STATE_SYNC1;
    return READ_BAD;
  }

  const int arrived = packet_.getLength();
  // Only the missing bytes are asked for, so the next packet stays in the socket. With 6 of 20
  // bytes present it asks for 14; if 10 come, the next round asks for 4.
  const int count = socket_->read(packet_.getBuffer() + arrived, packetLength - arrived);
  if (count <= 0) {
    return count == 0 ? READ_CLOSED : READ_FAILED;
  }
  packet_.setLength(arrived + count);
  if (arrived + count < packetLength) {
    return std::nullopt;
  }
  return finishPacket();
}

OvNetPacketReceiverTcp::ReadResult OvNetPacketReceiverTcp::finishPacket() {
  state_ = STATE_SYNC1;
  // Rewinding first takes the command from the header, which the complaint below needs, and leaves
  // the read position at the data for the callback.
  packet_.rewindRead();
  if (!packet_.hasValidChecksum()) {
    OvLog::log(OvLog::Normal,
               "OvNetPacketReceiverTcp::receivePacket: bad packet, bad checksum on packet %d",
               packet_.getCommand());
    return READ_BAD;
  }
  return READ_PACKET;
}
