#pragma once

#include "bench/Photograph.h"
#include "tests/support/RawPeers.h"
#include "tests/support/ServerProcess.h"

inline constexpr const char* kVideoData = "sendVideo";

/// A client of zulserver that has no loop of its own, and so adds no waiting to what is measured.
class Viewer : public RawClient {
public:
  explicit Viewer(Way replies = Way::Udp) : RawClient(ServerProcess::kPort) { handshake(replies); }

  void askForFrame() { requestOnce(kVideoData, {kQuality}); }

  RawPacket fetchFrame() {
    askForFrame();
    return expectReply(kVideoData);
  }
};
