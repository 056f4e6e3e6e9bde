#include "net/OvNetPacketReceiverUdp.h"

#include <algorithm>
#include <cstdio>

#include "core/OvLog.h"
#include "net/PassBudget.h"

namespace {

bool isHarmless(int error) {
  if (OvSocket::isWouldBlock(error)) {
    return true;
  }
  OvLog::log(OvLog::Terse, "Failed on read UDP, error %d", error);
  OvLog::log(OvLog::Terse, "Failed on the udp read");
  return false;
}

}  // namespace

bool OvNetPacketReceiverUdp::receivePacket() {
  if (socket_ == nullptr) {
    OvLog::log(OvLog::Verbose, "NULL Udp Socket");
    return false;
  }

  PassBudget budget;
  while (!budget.isSpent()) {
    sockaddr_in sender{};
    packet_.clear();
    const int count = socket_->recvFrom(packet_.getBuffer(), packet_.getCapacity(), &sender);
    if (count < 0) {
      if (const int error = OvSocket::lastError(); !NetBuild::isEarlierRefusal(error)) {
        return isHarmless(error);
      }
    }
    // Neither a refusal nor an empty datagram ends the pass, or a run of them would hide the rest.
    if (count < 0 || !checkDatagram(count)) {
      budget.noteDropped();
      continue;
    }
    budget.notePacket();
    if (processPacketCB_ != nullptr) {
      processPacketCB_->invoke(&packet_, &sender);
    }
  }
  return true;
}

bool OvNetPacketReceiverUdp::checkDatagram(int count) {
  if (count == 0) {
    std::printf("Read 0 byte UDP packet\n");
    std::fflush(stdout);
    return false;
  }

  packet_.setLength(count);
  const int claimed = packet_.getLengthField();
  if (claimed != count) {
    std::fprintf(stderr, "packet length %d not equal to udp packet length %d", claimed, count);
    std::fflush(stderr);
  }

  packet_.setLength(std::min(claimed, count));
  packet_.rewindRead();
  if (claimed > count || !packet_.hasValidChecksum()) {
    OvLog::log(OvLog::Normal,
               "OvNetPacketReceiverUdp::receivePacket: bad packet, bad checksum on packet %d",
               packet_.getCommand());
    return false;
  }
  return true;
}
