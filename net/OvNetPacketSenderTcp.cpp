#include "net/OvNetPacketSenderTcp.h"

#include <algorithm>

#include "core/OvLog.h"
#include "net/NetBuild.h"

namespace {

constexpr int kHighestLikelyCommand = 350;

// Winsock takes a write of any size while it has room for one byte, which would hide a peer that
// has stopped reading.
constexpr std::size_t kLargestWrite = std::size_t{64} * 1024;

}  // namespace

bool OvNetPacketSenderTcp::sendPacket(const OvNetPacket* packet) {
  const Queued queued{packet->getCommand(), packet->getLength()};
  if (queued.command == 0 || queued.command > kHighestLikelyCommand) {
    OvLog::log(OvLog::Terse, "getCommand is %d when it probably shouldn't be", queued.command);
  }
  if (!packet->isSendable()) {
    OvLog::log(OvLog::Terse, "OvNetPacketSenderTcp: getLength for command %d packet is bad at %d",
               queued.command, queued.length);
    return false;
  }

  if (!ranOver_ && bytes_.size() - firstUnsent_ + queued.length > kMaxQueuedBytes) {
    OvLog::log(OvLog::Terse,
               "OvNetPacketSenderTcp: the peer is not reading, more than %zu bytes are waiting to "
               "be sent",
               kMaxQueuedBytes);
    ranOver_ = true;
  }
  if (ranOver_) {
    return false;
  }

  bytes_.append(packet->getBuffer(), queued.length);
  queue_.push_back(queued);
  return true;
}

bool OvNetPacketSenderTcp::sendData() {
  while (!ranOver_ && !queue_.empty()) {
    const Queued current = queue_.front();
    const int count = socket_->write(bytes_.data() + firstUnsent_,
                                     std::min(bytes_.size() - firstUnsent_, kLargestWrite));
    if (count < 0) {
      const int error = OvSocket::lastError();
      if (OvSocket::isWouldBlock(error)) {
        return true;
      }
      OvLog::log(
          OvLog::Normal,
          "OvNetPacketSenderTcp: %s failed write with error %d on packet %d with length of %d",
          NetBuild::kPlatformName, error, current.command, current.length);
      return false;
    }
    if (count == 0) {
      OvLog::log(OvLog::Verbose,
                 "OvNetPacketSenderTcp: Couldn't send packet with command %d and length %d",
                 current.command, current.length);
      return true;
    }
    noteWritten(count);
  }
  return !ranOver_;
}

void OvNetPacketSenderTcp::reset() {
  OvSocket* const socket = socket_;
  *this = OvNetPacketSenderTcp();
  socket_ = socket;
}

void OvNetPacketSenderTcp::noteWritten(std::size_t count) {
  bytesSent_ += count;
  while (!queue_.empty() && bytesSent_ >= queue_.front().length) {
    bytesSent_ -= queue_.front().length;
    queue_.pop_front();
  }

  // Waiting until half of the buffer is spent keeps the moving linear in the bytes sent.
  firstUnsent_ += count;
  if (firstUnsent_ >= bytes_.size() / 2) {
    bytes_.erase(0, firstUnsent_);
    firstUnsent_ = 0;
  }
}
