#include <gmock/gmock.h>

#include <chrono>
#include <mutex>

#include "SoundUtil/SoundClient.h"
#include "net/OvClientBase.h"
#include "tests/support/PulseAudio.h"
#include "tests/support/RawPeers.h"
#include "tests/support/ServerProcess.h"

namespace {

using std::chrono::steady_clock;

constexpr int kToneBlocks = 100;
constexpr int kMostHeard = kToneBlocks + 2;

// Wine keeps little sound buffered, so on a busy machine it leaves gaps, each of which spoils a
// block. Sound at half the rate, or with every other frame lost, still falls short.
const int kFewestHeard = ServerProcess::runsUnderWine() ? 70 : 95;

/// zulserver on a robot that has a sound card and no camera.
class SoundTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(server_.waitUntilServing()); }

  const steady_clock::time_point started_ = steady_clock::now();
  PulseAudio robot_;
  ServerProcess server_{"video false\n", robot_.alsaEnvironment()};
};

TEST_F(SoundTest, ServesTheMicrophoneAndThenTheSpeaker) {
  RawClient client(ServerProcess::kPort);
  client.handshake();
  ASSERT_THAT(client.names(), testing::ElementsAre("audioRecord", "audioPlay"));

  client.request("audioRecord", 0);
  Bytes frames = client.expectReply("audioRecord").data;
  EXPECT_EQ(client.lastWay, Way::Udp);

  // Counting the frames of two seconds of tone shows their rate, however late they arrive.
  robot_.playIntoMicrophone(makeTone(800, kToneBlocks));
  Samples heard;
  ASSERT_TRUE(eventually([&] {
    while (const auto reply = client.receiveReply("audioRecord", std::chrono::milliseconds(0))) {
      EXPECT_EQ(reply->data.size() % 33, 0U);
      frames = frames + reply->data;
    }
    heard = decodeGsm(frames);
    return countTrailingSilentBlocks(heard) >= 10 && countToneBlocks(heard, 800) >= kFewestHeard;
  })) << countToneBlocks(heard, 800);
  EXPECT_LE(countToneBlocks(heard, 800), kMostHeard);
  const std::chrono::duration<double> elapsed = steady_clock::now() - started_;
  EXPECT_LE(frames.size() / 33, 50 * elapsed.count() + 10);

  client.requestStop("audioRecord");
  client.requestOnce("audioPlay", encodeGsm(makeTone(500, kToneBlocks)));
  EXPECT_TRUE(robot_.waitForTone(500, kFewestHeard)) << countToneBlocks(robot_.speakerSound(), 500);
  EXPECT_TRUE(robot_.waitForSilence(10));
  EXPECT_LE(countToneBlocks(robot_.speakerSound(), 500), kMostHeard);
}

TEST_F(SoundTest, TheOperatorTalksToTheRobotAndThenHearsIt) {
  PulseAudio workstation;
  workstation.useInThisProcess();
  workstation.playToneIntoMicrophone(600);
  robot_.playToneIntoMicrophone(1000);

  OvClientBase client;
  client.setConnectTimeout(kPatience.count());
  ASSERT_TRUE(client.blockingConnect(kLoopback, ServerProcess::kPort));
  SoundClient sound(&client, nullptr, 0, "/dev/audio", 0, "/dev/audio");
  sound.addHandlers();
  sound.startListening();
  sound.startRecording();
  sound.runInNewThread();
  client.runInNewThread();

  EXPECT_TRUE(robot_.waitForTone(600, 50));
  EXPECT_EQ(countToneBlocks(workstation.speakerSound(), 1000), 0) << "it is half duplex";
  {
    std::lock_guard guard(sound);
    sound.stopRecording();
  }
  EXPECT_TRUE(workstation.waitForTone(1000, 50));
  EXPECT_TRUE(robot_.waitForSilence(10));
  client.stopAndWait();
}

}  // namespace
