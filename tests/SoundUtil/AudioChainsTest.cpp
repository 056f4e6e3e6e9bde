#include <gmock/gmock.h>

#include "SoundUtil/AudioPlay.h"
#include "SoundUtil/AudioQueue.h"
#include "SoundUtil/AudioRecord.h"
#include "SoundUtil/GsmCoder.h"
#include "core/OvLog.h"
#include "tests/SoundUtil/FakeSoundCard.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/Wait.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A coder over the fake card.
struct Coder : GsmCoder {
  explicit Coder(int direction) : GsmCoder(direction) { setSoundDriver(driver.get()); }
  std::unique_ptr<SoundDriver> driver = makePlatformSoundDriver();
};

TEST(GsmCoder, RecordsWhatIsWaitingUpToTheMaximum) {
  const Samples sound = makeSweep(6);
  const Bytes expected = encodeGsm(sound);
  Coder coder(SoundDriver::Record);
  Bytes frames(10 * 33);
  CapturedOutput log;
  card()->hear(sound);

  EXPECT_EQ(coder.recordMultFrames(frames.data(), 2), 2);
  EXPECT_EQ(log.take(), "");
  card()->inputFull = true;
  EXPECT_EQ(coder.recordMultFrames(&frames[2 * 33], 8), 4);
  EXPECT_EQ(log.take(), "input full!\n");
  EXPECT_EQ(framesOf(frames, 0, 6), expected);
  EXPECT_EQ(coder.recordMultFrames(frames.data(), 10), 0);

  card()->hear(sound);
  card()->readsUntilFailure = 1;
  EXPECT_EQ(coder.recordMultFrames(frames.data(), 10), -1);
}

TEST(GsmCoder, GivesAStalledInputTimeToFillBetweenFlushes) {
  const auto start = std::chrono::steady_clock::now();
  Coder coder(SoundDriver::Record);
  Bytes frames(33);

  ASSERT_TRUE(eventually([&] {
    coder.recordMultFrames(frames.data(), 0);
    return card()->inputFlushes == 3;
  }));
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
}

TEST(GsmCoder, RefusesTheOtherDirectionAndAMissingDriver) {
  Bytes frames = encodeGsm(makeSweep(1));
  card()->hear(makeSweep(1));
  Coder recorder(SoundDriver::Record);
  Coder player(SoundDriver::Play);
  GsmCoder driverless(SoundDriver::Play);

  EXPECT_FALSE(recorder.playMultFrames(frames.data(), 1));
  EXPECT_FALSE(recorder.playFrame(frames.data()));
  EXPECT_FALSE(recorder.recordFrame(nullptr));
  EXPECT_EQ(player.recordMultFrames(frames.data(), 1), 0);
  EXPECT_FALSE(player.recordFrame(frames.data()));
  EXPECT_FALSE(driverless.playMultFrames(frames.data(), 1));
  EXPECT_THAT(card()->speaker, IsEmpty());
  EXPECT_EQ(card()->microphone.size(), 160U);
}

TEST(GsmCoder, SkipsAFrameThatIsNotGsm) {
  const Bytes good = encodeGsm(makeSweep(2));
  const Bytes frames = framesOf(good, 0, 1) + Bytes(33, 0) + framesOf(good, 1, 2);

  EXPECT_TRUE(Coder(SoundDriver::Play).playMultFrames(frames.data(), 3));
  EXPECT_EQ(card()->speaker, decodeGsm(good));
}

TEST(GsmCoder, DropsBatchesFromAFullOutputUntilItHasEmptied) {
  const struct {
    bool full;
    bool empty;
    std::string line;
    int flushes;
    std::size_t blocksPlayed;
  } steps[] = {
      {false, false, "", 0, 1},
      {true, false, "Output filled up", 0, 1},
      {true, false, "Output still full", 1, 1},
      {false, false, "Output still full", 2, 1},
      {false, true, "Output nolonger full", 2, 2},
      {false, false, "", 2, 3},
  };
  const Bytes frame = encodeGsm(makeSweep(1));
  Coder coder(SoundDriver::Play);
  OvLog::init(OvLog::StdOut, OvLog::Verbose);
  CapturedOutput log;

  for (const auto& step : steps) {
    card()->outputFull = step.full;
    card()->outputEmpty = step.empty;
    EXPECT_TRUE(coder.playMultFrames(frame.data(), 1));
    EXPECT_EQ(log.take(), step.line.empty() ? "" : "GsmCoder::playMultFrames: " + step.line + "\n");
    EXPECT_EQ(card()->outputFlushes, step.flushes);
    EXPECT_EQ(card()->speaker.size(), step.blocksPlayed * 160);
  }
}

TEST(AudioPlay, PlaysEveryWholeUnreadFrameOfAPacketOfAnySize) {
  const Bytes frames = encodeGsm(makeSweep(971));
  AudioPlay player(3, "speaker");
  EXPECT_EQ(card()->driversMade, 0);

  player.play(receivedPacket({}).get());
  const auto partlyRead = receivedPacket(Bytes{7} + framesOf(frames, 0, 2) + Bytes{0xD8, 2, 3, 4});
  partlyRead->readUInt8();
  player.play(partlyRead.get());
  player.close();
  player.play(receivedPacket(framesOf(frames, 2, 971) + Bytes(15, 0xD8)).get());

  EXPECT_THAT(card()->batches, ElementsAre(0, 2, 969));
  EXPECT_EQ(card()->speaker, decodeGsm(frames));
  EXPECT_THAT(card()->events, ElementsAre("open play 160 150 3 speaker", "close play",
                                          "open play 160 150 3 speaker"));
  EXPECT_EQ(card()->driversMade, 1);
}

TEST(AudioPlay, StopsAtAFailedWriteAndReportsItOnlyWithAListener) {
  const Bytes frames = encodeGsm(makeSweep(3));
  std::vector<std::string> told;
  Lambda1<const char*> listener([&](const char* text) { told.emplace_back(text); });
  AudioPlay player(0, "speaker");
  CapturedOutput log;

  card()->writesUntilFailure = 1;
  player.play(receivedPacket(frames).get());
  EXPECT_EQ(card()->speaker.size(), 160U);
  EXPECT_EQ(log.take(), "");

  player.setListener(&listener);
  player.play(receivedPacket({}).get());
  card()->writesUntilFailure = 0;
  player.play(receivedPacket(frames).get());
  EXPECT_EQ(log.take(), "AudioPlay: Error paying sound\n");
  EXPECT_THAT(told, ElementsAre("Error playing sound."));
}

TEST(AudioRecord, HandsOutABacklogOverSuccessivePacketsWithNothingLost) {
  const Samples sound = makeSweep(1003);
  AudioRecord recorder(2, "microphone");
  EXPECT_EQ(recorder.readPacket(), nullptr);
  EXPECT_THAT(card()->events, ElementsAre("open record 160 150 2 microphone"));

  card()->hear(sound);
  std::vector<std::size_t> sizes;
  Bytes frames;
  while (const OvNetPacket* packet = recorder.readPacket()) {
    sizes.push_back(packet->getDataLength());
    frames = frames + dataOf(*packet);
  }
  EXPECT_THAT(sizes, ElementsAre(969 * 33, 34 * 33));
  EXPECT_EQ(frames, encodeGsm(sound));

  card()->hear(makeSweep(3));
  card()->readsUntilFailure = 0;
  EXPECT_EQ(recorder.readPacket(), nullptr);
  const OvNetPacket* retried = recorder.readPacket();
  ASSERT_NE(retried, nullptr);
  EXPECT_EQ(retried->getDataLength(), 99);
}

TEST(AudioChain, StaysFailedWhenItsDeviceDidNotOpen) {
  std::vector<std::string> told;
  Lambda1<const char*> listener([&](const char* text) { told.emplace_back(text); });
  AudioPlay player(0, "speaker");
  AudioRecord recorder(0, "microphone");
  player.setListener(&listener);
  recorder.setListener(&listener);
  CapturedOutput log;
  CapturedOutput errors(stderr);

  card()->hear(makeSweep(1));
  for (const bool opens : {false, true}) {
    card()->opens = opens;
    player.play(receivedPacket(encodeGsm(makeSweep(1))).get());
    player.close();
    EXPECT_EQ(recorder.readPacket(), nullptr);
    recorder.close();
  }
  EXPECT_EQ(card()->events.size(), 2U);
  EXPECT_THAT(card()->speaker, IsEmpty());
  EXPECT_THAT(told, ElementsAre("no card", "no card"));
  EXPECT_EQ(countOf(errors.text(), "############# Couldn't open it: "), 1);
  EXPECT_EQ(countOf(errors.text(), "\n############ Failed to open audio: "), 1);
  EXPECT_EQ(countOf(log.text(), "myEncoder or mySoundDriver == NULL\n"), 2);
}

TEST(AudioQueue, CountsSmallPacketsAtTheirRealCostAndHasRoomAgainOnceTheyLeave) {
  const auto packet = receivedPacket(Bytes(33, 1));
  AudioQueue queue;
  const auto fill = [&] {
    for (int count = 0; count < 200'000; ++count) {
      queue.push(*packet);
    }
  };
  const auto drain = [&] {
    std::size_t count = 0;
    while (queue.pop()) {
      ++count;
    }
    return count;
  };

  fill();
  const std::size_t held = drain();
  EXPECT_GT(held, 30'000U) << "a copy takes far more than it holds";
  EXPECT_LT(held * (sizeof(OvNetPacket) + 41), 8U << 20);
  fill();
  queue.clear();
  fill();
  EXPECT_EQ(drain(), held);
}

}  // namespace
