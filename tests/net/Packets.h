#pragma once

#include <memory>

#include "net/OvNetPacket.h"
#include "tests/support/Bytes.h"

/// Not finalized.
inline std::unique_ptr<OvNetPacket> makePacket(int command, const Bytes& data = {}) {
  auto packet = std::make_unique<OvNetPacket>();
  packet->setCommand(command);
  packet->writeData(data.data(), static_cast<int>(data.size()));
  return packet;
}

/// Reads the packet to the end of its data.
inline Bytes readRest(OvNetPacket* packet) {
  Bytes data(packet->getUnreadLength());
  packet->readData(data.data(), static_cast<int>(data.size()));
  return data;
}
