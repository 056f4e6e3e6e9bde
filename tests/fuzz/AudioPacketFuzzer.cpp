// Audio packets into the player: straight, as the server gives them, and through the audio client,
// which queues and combines them.

#include "SoundUtil/AudioPlay.h"
#include "SoundUtil/SoundClient.h"
#include "tests/fuzz/FakeTime.h"
#include "tests/fuzz/GsmFrames.h"
#include "tests/fuzz/Target.h"

namespace {

enum Kind : int {
  kPlay,
  kQueue,
  kPass,  ///< of the audio client, after so many tenths of a second
  kKindCount,
};

/// In a buffer with no room to spare, so that reading beyond it shows.
std::unique_ptr<OvNetPacket> receivedPacket(const Step& step) {
  const Bytes data = step.dataFrom(0, OvNetPacket::kMaxDataLength);
  auto packet = std::make_unique<OvNetPacket>(OvNetPacket::kMinLength + data.size());
  packet->writeData(data.data(), static_cast<int>(data.size()));
  packet->finalize();
  packet->rewindRead();
  return packet;
}

}  // namespace

void fuzz(const Bytes& input) {
  AudioPlay player(0, "");
  SoundClient client(nullptr, nullptr, 0, "", 0, "");
  for (const Step& step : splitSteps(input, kKindCount)) {
    if (step.kind == kPlay) {
      player.play(receivedPacket(step).get());
    } else if (step.kind == kQueue) {
      client.handleAudioPacket(receivedPacket(step).get());
    } else {
      passTime(step.byteAt(0) * 100);
      runUntilSlept(client);
    }
  }
  runUntilSlept(client);
}

std::vector<Bytes> makeSeeds() {
  const Step one{kPlay, gsmFrames(1)};
  return {
      joinSteps({{kPlay, gsmFrames(20)}, one, one, one, {kPlay, gsmFrames(1) + Bytes{1, 2}}}),
      joinSteps({{kQueue, gsmFrames(1)}, {kQueue, {}}, {kPass, {1}}, {kQueue, gsmFrames(2)}}),
      joinSteps({{kQueue, gsmFrames(kMostGsmFrames)}, {kQueue, gsmFrames(1)}, {kPass, {0}}}),
  };
}
