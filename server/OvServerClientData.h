#pragma once

#include <cstdint>

#include "core/OvTime.h"
#include "net/OvCommands.h"
#include "net/OvNetPacket.h"
#include "server/OvServerData.h"

/// One periodic request of one client.
class OvServerClientData {
public:
  /// `data` is borrowed. `request` is positioned on its argument, and is copied.
  OvServerClientData(const OvServerData& data, int interval, const OvNetPacket& request)
      : data_(data) {
    revise(interval, request);
  }

  /// Takes a new interval and argument; the time of the last run stays.
  void revise(int interval, const OvNetPacket& request) {
    interval_ = interval;
    packet_.copyFrom(&request);
    argumentPosition_ = packet_.getReadPosition();
  }

  const OvServerData& getData() const { return data_; }
  OvTime getLastSent() const { return lastSent_; }
  void noteSent() { lastSent_.setToNow(); }

  bool isDue() const {
    return interval_ != kIntervalOnce &&
           (interval_ <= kIntervalEveryPass || lastSent_.mSecSince() > interval_);
  }

  /// The stored request, positioned on its argument again.
  OvNetPacket* rewindToArgument() {
    packet_.setReadPosition(argumentPosition_);
    return &packet_;
  }

private:
  const OvServerData& data_;
  int interval_ = kIntervalOnce;
  OvNetPacket packet_;
  std::uint16_t argumentPosition_ = 0;
  OvTime lastSent_;
};
