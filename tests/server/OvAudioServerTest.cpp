/*
 * Checks the audio server through real requests, with a fake sound card in place of the hardware.
 * The fixture runs a network server in its own thread, has the audio object register its data
 * there, and connects a raw client. Tests that need the audio thread start it themselves, because
 * what is queued before it runs matters to some of them. Sound then flows from the card's
 * microphone through the GSM coder to the client, or from the client's packets to the card's
 * speaker.
 */
#include "server/OvAudioServer.h"

#include <gmock/gmock.h>

#include <chrono>
#include <optional>

#include "core/OvSocket.h"
#include "server/OvServerBase.h"
#include "tests/SoundUtil/FakeSoundCard.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/RawPeers.h"

namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

constexpr const char* kOpenRecord = "open record 160 150 1 microphone";
constexpr const char* kOpenPlay = "open play 160 150 2 speaker";

class OvAudioServerTest : public testing::Test {
protected:
  // Ends the server's thread first, since audio_, whose handlers it calls, is destroyed before
  // server_.
  ~OvAudioServerTest() override { server_.stopAndWait(); }

  /// Everything but the audio thread.
  void start() {
    ASSERT_TRUE(OvSocket::init() && server_.open(0));
    // Has to register its data before the client's handshake, which fetches the list.
    audio_.emplace(&server_, 1, "microphone", 2, "speaker");
    server_.runInNewThread();
    client_.emplace(server_.getTcpPort());
    client_->handshake();
  }

  /// Has `sound` recorded, and queued for the next request.
  static void recordUnsent(const Samples& sound) {
    // The audio thread must already be recording. An empty microphone means that it has taken in
    // all the sound.
    card()->hear(sound);
    ASSERT_TRUE(eventually([] { return card()->microphone.empty(); }));
  }

  static bool waitForEvent(const std::string& event) {
    return eventually([&] { return card()->events.back() == event; });
  }

  /// The replies to a periodic request, until they hold that many frames.
  Bytes collectFrames(std::size_t count) {
    Bytes frames;
    // A frame is 33 bytes for 160 samples. Replies are added whole, so the result can be longer
    // than asked for, and the tests that expect just one frame would notice.
    while (frames.size() < count * 33) {
      const RawPacket reply = client_->expectReply("audioRecord");
      EXPECT_EQ(client_->lastWay, Way::Udp);
      // A request that finds nothing new must go unanswered.
      EXPECT_THAT(reply.data, testing::Not(IsEmpty()));
      frames = frames + reply.data;
    }
    return frames;
  }

  OvServerBase server_;
  std::optional<OvAudioServer> audio_;
  std::optional<RawClient> client_;
};

TEST_F(OvAudioServerTest, OffersBothDataAfterProbingTheCard) {
  start();
  EXPECT_THAT(client_->list,
              ElementsAre(FieldsAre(256, "audioRecord",
                                    "records from the robot's mic audio data gsm encoded", "none",
                                    "frames of encoded data"),
                          FieldsAre(257, "audioPlay",
                                    "audio data gsm encoded, to be played via the robot's speakers",
                                    "frames of encoded data", "none")));
  EXPECT_THAT(card()->events, ElementsAre(kOpenRecord, "close record"));
}

TEST_F(OvAudioServerTest, OffersNothingWithoutACardThatRecords) {
  CapturedOutput log;
  card()->opens = false;
  start();
  EXPECT_THAT(client_->list, IsEmpty());
  EXPECT_EQ(countOf(log.text(), "Could not serve audio\n"), 1);
}

TEST_F(OvAudioServerTest, SendsWhatWasRecordedSinceTheLastRequestInOrder) {
  const Samples sound = makeSweep(1000);
  start();
  audio_->runInNewThread();
  client_->requestOnce("audioRecord");
  recordUnsent(sound);

  // 1000 frames take 33000 bytes, more than the 31992 a packet carries, so they must come in
  // several replies without a gap.
  client_->request("audioRecord", 0);
  EXPECT_EQ(collectFrames(1000), encodeGsm(sound));
}

TEST_F(OvAudioServerTest, APlayRequestEndsRecordingAndDiscardsWhatWasNotSent) {
  const Bytes frames = encodeGsm(makeSweep(6));
  start();
  audio_->runInNewThread();
  client_->requestOnce("audioRecord");
  recordUnsent(makeSweep(5));

  client_->requestOnce("audioPlay", framesOf(frames, 0, 2));
  client_->requestOnce("audioPlay", framesOf(frames, 2, 3));
  client_->requestOnce("audioPlay", framesOf(frames, 3, 6));
  ASSERT_TRUE(eventually([] { return card()->speaker.size() == 6 * 160; }));
  // One decoder has to run through all three packets, since GSM frames depend on those before.
  EXPECT_EQ(card()->speaker, decodeGsm(frames));
  EXPECT_THAT(card()->batches, ElementsAre(2, 1, 3));

  card()->hear(makeSweep(1));
  client_->request("audioRecord", 0);
  EXPECT_EQ(collectFrames(1).size(), 33U);
  EXPECT_THAT(card()->events, ElementsAre(kOpenRecord, "close record", kOpenRecord, "close record",
                                          kOpenPlay, "close play", kOpenRecord));
}

TEST_F(OvAudioServerTest, DropsSoundToPlayWhileRecordingWhichEndsSixSecondsAfterTheLastRequest) {
  start();
  const auto requested = std::chrono::steady_clock::now();
  // Both handlers are called before the audio thread starts, so it finds the sound and the request
  // to record waiting together, and recording wins.
  audio_->handleAudioPlay(nullptr, receivedPacket(encodeGsm(makeSweep(1))).get());
  audio_->handleAudioRecord(nullptr, nullptr);
  audio_->runInNewThread();
  recordUnsent(makeSweep(5));

  ASSERT_TRUE(waitForEvent("close record"));
  EXPECT_GT(std::chrono::steady_clock::now() - requested, std::chrono::milliseconds(5900));
  card()->hear(makeSweep(1));
  client_->request("audioRecord", 0);
  EXPECT_EQ(collectFrames(1).size(), 33U) << "the unsent frames are gone";
  EXPECT_THAT(card()->speaker, IsEmpty());
}

TEST_F(OvAudioServerTest, DropsSoundToPlayThatArrivesBeyondEightMebibytes) {
  // One real frame marks the packets that fit; the rest is skipped, which is quick.
  const Bytes frame = encodeGsm(makeSweep(1));
  // Each packet holds 969 frames, 31977 bytes. 262 of them take 8377974 bytes and a 263rd would
  // pass 8388608, so all the late ones, marked by two real frames, have to be dropped.
  const auto early = receivedPacket(frame + Bytes(968 * 33, 0));
  const auto late = receivedPacket(frame + frame + Bytes(967 * 33, 0));
  start();
  for (int count = 0; count < 400; ++count) {
    audio_->handleAudioPlay(nullptr, (count < 262 ? early : late).get());
  }
  audio_->runInNewThread();
  ASSERT_TRUE(eventually([] { return card()->batches.size() >= 250; }));

  // Once this batch of three has been played, everything queued before it has been too.
  client_->requestOnce("audioPlay", frame + frame + frame);
  ASSERT_TRUE(eventually([] { return card()->batches.back() == 3; }));
  EXPECT_THAT(card()->batches, testing::Not(testing::Contains(2)));
}

}  // namespace
