// A client's stream and datagrams, into the server with its video and audio services. Whatever that
// client does, another one must still be served.

#include "server/OvAudioServer.h"
#include "server/OvCameraTask.h"
#include "server/OvServerBase.h"
#include "server/OvVideoServer.h"
#include "tests/fuzz/FakeTime.h"
#include "tests/fuzz/GsmFrames.h"
#include "tests/fuzz/HostilePeer.h"
#include "tests/support/Boards.h"

namespace {

using Peer = HostilePeer;

/// Sends the UDP introduction with the right key, which no input could know.
constexpr int kProveUdp = Peer::kTargetsOwn;

enum Data : int { kVideoSize = 256, kSendVideo, kAudioRecord, kAudioPlay };

constexpr int kWidth = 80;
constexpr int kHeight = 60;
constexpr std::size_t kAuthKeyOffset = sizeof "alpha" + 2;
constexpr int kMostPassesToAnswer = 10000;

/// One for all inputs, because opening it is slow.
OvCameraTask& camera() {
  static const LoadedBoardLibrary board(BOARDS_DIRECTORY "/sx11.dll");
  static OvCameraTask task(kWidth, kHeight, false, 0, OvCameraTask::GrabberSX11);
  return task;
}

void requireAnswer(OvServerBase& server, RawTcp& client) {
  client.send({from_client::kIntroduction, u16Field(0)});
  client.send({kVideoSize, {}});
  const RawPacket answer{kVideoSize, u16Field(kWidth) + u16Field(kHeight)};
  for (int pass = 0; pass < kMostPassesToAnswer; ++pass) {
    server.loopOnce();
    if (client.receive(std::chrono::milliseconds(1)) == answer) {
      return;
    }
  }
  require(false, "the other client is served");
}

Step request(int data, int interval, const Bytes& argument = {}) {
  return Peer::packetStep(Peer::kTcpPacket, from_client::kRequest,
                          u16Field(data) + u32Field(interval) + argument);
}

}  // namespace

void fuzz(const Bytes& input) {
  OvServerBase server;
  require(server.open(0), "the server opens");
  const OvVideoServer video(&server, &camera());
  OvAudioServer audio(&server, 0, "", 0, "");

  RawTcp otherClient(server.getTcpPort());
  Peer peer(RawTcp(server.getTcpPort()));
  peer.setProductsUdpPort(server.getUdpPort());
  server.loopOnce();

  for (const Step& step : splitSteps(input, Peer::kKindCount)) {
    peer.listen();
    const std::optional<RawPacket> introduction = peer.heard(from_server::kIntroduction);
    if (step.kind == kProveUdp && introduction) {
      peer.perform(Peer::packetStep(Peer::kUdpPacket, from_client::kUdpIntroduction,
                                    u32Field(introduction->u32At(kAuthKeyOffset))));
    } else {
      peer.perform(step);
    }
    server.loopOnce();
    runUntilSlept(audio);
  }

  requireAnswer(server, otherClient);
  otherClient.abort();
  server.close();
  peer.listen();
}

std::vector<Bytes> makeSeeds() {
  const auto tcp = [](int command, const Bytes& payload = {}) {
    return Peer::packetStep(Peer::kTcpPacket, command, payload);
  };
  const Step hello = tcp(from_client::kIntroduction, u16Field(10000));
  const Step proveUdp{kProveUdp, {}};
  const Step wait{Peer::kWait, {1}};
  return {
      joinSteps({hello, proveUdp, tcp(from_client::kUdpConfirmation), tcp(kVideoSize),
                 Peer::packetStep(Peer::kUdpPacket, kSendVideo, {90}), tcp(from_client::kShutdown),
                 wait}),
      joinSteps({tcp(from_client::kTcpOnly), hello, request(kSendVideo, 50, {30}), wait,
                 request(kSendVideo, -1), tcp(from_client::kRequestStop, u16Field(kSendVideo))}),
      joinSteps({hello, proveUdp, request(kAudioRecord, 0), wait, wait,
                 tcp(from_client::kRequestStop, u16Field(kAudioRecord)),
                 Peer::packetStep(Peer::kTcpPacketInTwo, kAudioPlay, gsmFrames(2)), wait}),
      joinSteps({hello, request(kAudioPlay, 1000, gsmFrames(kMostGsmFrames))}),
      joinSteps({{Peer::kTcpBytes, RawPacket{kVideoSize, {}}.framed()},
                 {Peer::kUdpBytes, RawPacket{kVideoSize, {}}.framed()},
                 Peer::packetStep(Peer::kStrangersPacket, from_client::kUdpIntroduction),
                 {Peer::kHangUp, {}}}),
  };
}
