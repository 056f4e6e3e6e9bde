/*
 * Runs a SoundClient between a fake sound card, a pseudo-terminal as its serial line, and a
 * network client that only notes requests. The test's thread drives the network side through
 * cycleCallback and handleAudioPacket, while runInNewThread starts the task's thread, which uses
 * the card and polls the carrier. The two meet in the client's lock, the locked card and two
 * atomics. Tests change something, wait until the task's thread has made a whole pass, and then
 * compare requests, callbacks and card events.
 */
#include "SoundUtil/SoundClient.h"

#include <gmock/gmock.h>
#include <sys/ioctl.h>

#include <atomic>
#include <utility>

#include "core/OvSerialConnection.h"
#include "net/OvClientBase.h"
#include "tests/SoundUtil/FakeSoundCard.h"
#include "tests/support/Lambdas.h"
#include "tests/support/PseudoTerminal.h"

namespace {

// Atomic because the test's thread sets the carrier while the task's thread reads it through the
// wrapped ioctl.
std::atomic<bool> carrier{false};
std::atomic<int> carrierReadings{0};

}  // namespace

// A pseudo-terminal has no modem lines, so the linker sends the library's ioctl calls here.
extern "C" int __real_ioctl(int descriptor, unsigned long request, void* argument);
extern "C" int __wrap_ioctl(int descriptor, unsigned long request, void* argument) {
  if (request != TIOCMGET) {
    return __real_ioctl(descriptor, request, argument);
  }
  *static_cast<int*>(argument) = carrier ? TIOCM_CAR : 0;
  // Counted after the carrier has been read, so awaitPass can take a higher count as proof of a
  // finished reading.
  ++carrierReadings;
  return 0;
}

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Notes the requests in place of sending them.
struct NotingClient : OvClientBase {
  bool request(const char* name, int interval, OvNetPacket* /*argument*/) override {
    requests.push_back(name + (" every " + std::to_string(interval)));
    return true;
  }
  bool requestStop(const char* name) override {
    requests.push_back(std::string("stop ") + name);
    return true;
  }
  bool requestOnce(const char* name, OvNetPacket* packet) override {
    EXPECT_STREQ(name, "audioPlay");
    sent = sent + dataOf(*packet);
    return true;
  }

  std::vector<std::string> requests;
  Bytes sent;
};

/// The test's thread stands for the network client's.
class SoundClientTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(line_.openPort(terminal_.devicePath().c_str()), 0);
    sound_.setRecordCallback(&onRecord_);
  }

  // The operations run with the client's lock held, as the task's thread may be at work on the
  // same state.
  void change(void (SoundClient::*operation)()) {
    std::lock_guard guard(sound_);
    (sound_.*operation)();
  }

  /// The requests of one cycle.
  std::vector<std::string> cycle() {
    sound_.cycleCallback();
    // Emptying the list makes each cycle show only its own requests.
    return std::exchange(client_.requests, {});
  }

  void receive(const Bytes& frames) { sound_.handleAudioPacket(receivedPacket(frames).get()); }

  /// Lets the task's thread, which reads the line once a pass, make a whole pass.
  static void awaitPass() {
    const int before = carrierReadings;
    // The first new reading may belong to a pass that was already under way, the second belongs to
    // a pass that began later, and the third shows that this one has ended.
    ASSERT_TRUE(eventually([&] { return carrierReadings >= before + 3; }));
  }

  std::vector<bool> recordCalls() {
    awaitPass();
    // The callback fills the list on the task's thread, so the list is taken under the lock, and
    // only after the wait.
    std::lock_guard guard(sound_);
    return std::exchange(recordCalls_, {});
  }

  PseudoTerminal terminal_;
  OvSerialConnection line_;
  NotingClient client_;
  std::vector<bool> recordCalls_;
  Lambda1<bool> onRecord_{[this](bool recording) { recordCalls_.push_back(recording); }};
  // Declared last and so destroyed first, while the client, line and callback it points to still
  // exist.
  SoundClient sound_{&client_, &line_, 1, "microphone", 2, "speaker"};
};

TEST_F(SoundClientTest, KeepsTheRequestAliveWhileListeningAndNotRecording) {
  const std::vector<std::string> none;
  const std::vector<std::string> start{"audioRecord every 0"};
  const std::vector<std::string> stop{"stop audioRecord"};
  // A cycle reacts to the net change since the one before: starting and stopping within one step
  // requests nothing. Step 7 shows that a start of recording sends the stop even when the request
  // has already been stopped.
  const struct {
    std::vector<void (SoundClient::*)()> changes;
    std::vector<std::string> requests;
  } steps[] = {
      {{&SoundClient::startListening, &SoundClient::stopListening}, none},
      {{&SoundClient::startListening}, start},
      {{}, none},
      {{&SoundClient::startRecording}, stop},
      {{}, none},
      {{&SoundClient::stopRecording}, start},
      {{&SoundClient::stopListening}, stop},
      {{&SoundClient::startRecording}, stop},
      {{&SoundClient::startListening}, none},
      {{&SoundClient::stopListening}, none},
      {{&SoundClient::stopRecording}, none},
  };
  for (const auto& step : steps) {
    for (const auto operation : step.changes) {
      change(operation);
    }
    EXPECT_EQ(cycle(), step.requests) << "step " << &step - steps;
  }
}

TEST_F(SoundClientTest, PlaysAllQueuedRepliesInOrderInRunsThatFitAPacket) {
  const Bytes frames = encodeGsm(makeSweep(1505));
  // The replies hold 2, 3, 969, 500 and 31 frames, and a run may have at most 969. So 2 + 3 play
  // together, 969 fills a run alone, and 500 + 31 make the last.
  const int ends[] = {2, 5, 974, 1474, 1505};
  int first = 0;
  for (const int end : ends) {
    receive(framesOf(frames, std::exchange(first, end), end));
  }
  // Started only after everything is queued; otherwise the runs would depend on timing.
  sound_.runInNewThread();

  ASSERT_TRUE(eventually([] { return card()->speaker.size() == 1505 * 160; }));
  EXPECT_THAT(card()->batches, ElementsAre(5, 969, 531));
  EXPECT_EQ(card()->speaker, decodeGsm(frames));
  EXPECT_THAT(card()->events, ElementsAre("open play 160 150 2 speaker"));
}

TEST_F(SoundClientTest, DropsRepliesThatAreQueuedAtAStopOrArriveWhileRecording) {
  const Bytes frame = encodeGsm(makeSweep(1));
  change(&SoundClient::startListening);
  cycle();
  receive(frame);
  change(&SoundClient::stopListening);
  cycle();
  change(&SoundClient::startRecording);
  receive(frame);
  change(&SoundClient::stopRecording);

  // The thread starts after both replies should be gone, so one that was kept would open the play
  // device and leave an event.
  sound_.runInNewThread();
  awaitPass();
  EXPECT_THAT(card()->events, IsEmpty());
}

TEST_F(SoundClientTest, SendsItsRecordingAndHoldsOneDeviceAtATime) {
  const Samples speech = makeSweep(7);
  const Bytes frame = encodeGsm(makeSweep(1));
  card()->hear(speech);
  sound_.runInNewThread();
  receive(frame);
  // Lets the reply open the play device first, so that the recording has to close it before
  // opening its own.
  awaitPass();

  change(&SoundClient::startRecording);
  EXPECT_THAT(recordCalls(), ElementsAre(true));
  cycle();
  EXPECT_EQ(client_.sent, encodeGsm(speech));

  change(&SoundClient::stopRecording);
  receive(frame);
  EXPECT_THAT(recordCalls(), ElementsAre(false));
  EXPECT_THAT(card()->events, ElementsAre("open play 160 150 2 speaker", "close play",
                                          "open record 160 150 1 microphone", "close record",
                                          "open play 160 150 2 speaker"));
}

TEST_F(SoundClientTest, RecordsWhileEitherTheCarrierOrTheCallerAsksForIt) {
  sound_.runInNewThread();
  carrier = true;
  EXPECT_THAT(recordCalls(), ElementsAre(true));
  EXPECT_THAT(cycle(), ElementsAre("stop audioRecord"));
  // The carrier still asks for the recording, so the caller's stop brings no callback.
  change(&SoundClient::stopRecording);
  EXPECT_THAT(recordCalls(), IsEmpty());
  carrier = false;
  EXPECT_THAT(recordCalls(), ElementsAre(false));

  carrier = true;
  change(&SoundClient::startRecording);
  EXPECT_THAT(recordCalls(), ElementsAre(true));
  // The caller still asks, so recording goes on. This also leaves the process-wide carrier down at
  // the end.
  carrier = false;
  EXPECT_THAT(recordCalls(), IsEmpty());
  change(&SoundClient::stopRecording);
  EXPECT_THAT(recordCalls(), ElementsAre(false));
}

}  // namespace
