// A server's stream and datagrams, into the client: while it connects, and then with the handlers
// that kestrane has.

#include "SoundUtil/SoundClient.h"
#include "net/OvClientBase.h"
#include "tests/fuzz/FakeTime.h"
#include "tests/fuzz/GsmFrames.h"
#include "tests/fuzz/HostilePeer.h"
#include "tests/support/Lambdas.h"

namespace {

using Peer = HostilePeer;

/// What the operator does meanwhile: bit 0 is listening, and bit 1 recording.
constexpr int kOperate = Peer::kTargetsOwn;

enum Data : int { kSendVideo = 257, kAudioRecord, kAudioPlay };

constexpr int kIntroKey = 0x1234;
constexpr unsigned int kSilenceMs = 1000;

/// The server's side of one input.
class Conversation {
public:
  Conversation(const Bytes& input, RawListener& listener)
      : steps_(splitSteps(input, Peer::kKindCount)), listener_(listener) {}

  /// Performs the next step; null when none is left.
  const Step* proceed() {
    if (!peer_) {
      peer_.emplace(listener_.accept());
    }
    peer_->listen();
    if (const std::optional<RawPacket> introduction = peer_->heard(from_client::kIntroduction)) {
      peer_->setProductsUdpPort(introduction->u16At(0));
    }
    if (next_ == steps_.size()) {
      return nullptr;
    }
    peer_->perform(steps_[next_]);
    return &steps_[next_++];
  }

private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  RawListener& listener_;
  std::optional<Peer> peer_;
};

bool connect(OvClientBase& client, Conversation& server, int port) {
  const DuringSleep serversTurn([&] {
    if (server.proceed() == nullptr) {
      passTime(kSilenceMs);
    }
  });
  return client.blockingConnect(kLoopback, port);
}

void operate(SoundClient& sound, int wishes) {
  (wishes & 1) != 0 ? sound.startListening() : sound.stopListening();
  (wishes & 2) != 0 ? sound.startRecording() : sound.stopRecording();
}

Bytes listEntry(int number, const char* name) {
  return u16Field(number) + textField(name) + textField("what it is");
}

}  // namespace

void fuzz(const Bytes& input) {
  static RawListener listener;
  OvClientBase client;
  Conversation server(input, listener);
  if (!connect(client, server, listener.port())) {
    return;
  }

  Lambda1<OvNetPacket*> onVideo([&](OvNetPacket* reply) {
    Bytes frame(reply->getUnreadLength());
    reply->readData(frame.data(), reply->getUnreadLength());
    client.requestOnce("sendVideo");
  });
  client.addHandler("sendVideo", &onVideo);
  SoundClient sound(&client, nullptr, 0, "", 0, "");
  sound.addHandlers();
  sound.startListening();

  while (const Step* const step = server.proceed()) {
    if (step->kind == kOperate) {
      operate(sound, step->byteAt(0));
    }
    client.loopOnce();
    runUntilSlept(sound);
  }
  client.logDataList();
  client.remHandler("sendVideo", &onVideo);
  client.disconnect();
}

std::vector<Bytes> makeSeeds() {
  const auto tcp = [](int command, const Bytes& payload = {}) {
    return Peer::packetStep(Peer::kTcpPacket, command, payload);
  };
  const auto udp = [](int command, const Bytes& payload) {
    return Peer::packetStep(Peer::kUdpPacket, command, payload);
  };
  const Step hello = tcp(from_server::kIntroduction,
                         textField("alpha") + u16Field(7070) + u32Field(1) + u32Field(kIntroKey));
  const Step accept = tcp(from_server::kConnected);
  const Step list = tcp(from_server::kList, u16Field(3) + listEntry(kSendVideo, "sendVideo") +
                                                listEntry(kAudioRecord, "audioRecord") +
                                                listEntry(kAudioPlay, "audioPlay"));
  const Step wait{Peer::kWait, {1}};
  const Bytes withUdp =
      joinSteps({hello, accept, udp(from_server::kUdpIntroduction, u32Field(kIntroKey)), list,
                 tcp(from_server::kUdpConfirmation), wait, wait});
  const Bytes withoutUdp = joinSteps({hello, accept, list, wait, {Peer::kWait, {20}}, wait});
  return {
      withUdp + joinSteps({udp(kSendVideo, {80, 0, 60, 0}), udp(kAudioRecord, gsmFrames(2)),
                           tcp(from_server::kListEntry, listEntry(kSendVideo, "other")),
                           tcp(from_server::kListArguments), tcp(from_server::kShutdown)}),
      withUdp + joinSteps({udp(kAudioRecord, gsmFrames(kMostGsmFrames))}),
      withUdp + joinSteps({{Peer::kUdpBytes, RawPacket{kSendVideo, {1}}.framed()},
                           {Peer::kTcpBytes, RawPacket{kSendVideo, {1}}.framed()},
                           Peer::packetStep(Peer::kStrangersPacket, kSendVideo)}),
      withoutUdp + joinSteps({Peer::packetStep(Peer::kTcpPacketInTwo, kAudioRecord, gsmFrames(1)),
                              {kOperate, {2}},
                              wait,
                              wait,
                              {Peer::kHangUp, {}}}),
      joinSteps({hello, tcp(from_server::kRejected)}),
  };
}
