/*
 * Defines the Windows wave functions itself, so that the driver under test talks to one fake card
 * instead of hardware. The driver lends buffers to the card by preparing and enqueuing them; a
 * test finishes the oldest by hand, which marks it done and signals the driver's event, and then
 * reads or writes through the driver. The card checks these loans and can be told to refuse calls.
 * It is a global that all tests share, so a refusal stays until it is replaced or cleared.
 */
#include "server/SoundDriverWin.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <thread>

#include "tests/support/CapturedOutput.h"
#include "tests/support/Wait.h"

namespace {

constexpr int kBuffers = 3;
constexpr int kBufferSize = 8;
constexpr MMRESULT kFailure = 7;

/// The card behind the wave functions below. It finishes a buffer when the test says so, and fails
/// the test when a driver is careless with what it lends.
struct {
  /// By function, without the direction: how many calls succeed before all fail.
  std::map<std::string, int> failAfter;

  bool isOpen = false;
  bool started = false;
  HANDLE event = nullptr;
  WAVEFORMATEX format{};
  std::set<WAVEHDR*> prepared;
  std::deque<WAVEHDR*> queue;

  bool fails(const std::string& function) {
    const auto found = failAfter.find(function);
    // The count goes on falling: with 2, two calls succeed, and the third, at 0, and all later
    // ones fail.
    return found != failAfter.end() && found->second-- <= 0;
  }

  /// Gives back the oldest buffer, filled with `fill`, and returns what it held.
  std::string finishOldest(char fill = 0) {
    // The queue must not be empty. The flag is set after the bytes, with release order, and the
    // event after the flag, so a driver woken by the event finds the data complete.
    WAVEHDR* header = queue.front();
    queue.pop_front();
    std::string held(header->lpData, header->dwBufferLength);
    std::fill_n(header->lpData, header->dwBufferLength, fill);
    __atomic_or_fetch(&header->dwFlags, WHDR_DONE, __ATOMIC_RELEASE);
    EXPECT_TRUE(SetEvent(event)) << "the event has gone before the device";
    return held;
  }

  template <typename Handle>
  MMRESULT open(Handle* handle, UINT number, const WAVEFORMATEX* asked, DWORD_PTR callback) {
    EXPECT_FALSE(isOpen);
    // The tests ask for device 5, yet the driver has to open device 0.
    EXPECT_EQ(number, 0U);
    *handle = reinterpret_cast<Handle>(this);
    // Recorded even when the open fails, so that a test can check afterwards that the driver
    // closed its event.
    event = reinterpret_cast<HANDLE>(callback);
    format = *asked;
    isOpen = !fails("Open");
    return isOpen ? MMSYSERR_NOERROR : kFailure;
  }

  MMRESULT prepare(WAVEHDR* header) {
    // A header that comes round again still has the flags of its last use unless the driver clears
    // them.
    EXPECT_EQ(header->dwFlags, 0U);
    if (fails("PrepareHeader")) {
      return kFailure;
    }
    prepared.insert(header);
    return MMSYSERR_NOERROR;
  }

  MMRESULT unprepare(WAVEHDR* header) {
    EXPECT_THAT(queue, testing::Not(testing::Contains(header)));
    if (fails("UnprepareHeader")) {
      return kFailure;
    }
    prepared.erase(header);
    return MMSYSERR_NOERROR;
  }

  MMRESULT enqueue(WAVEHDR* header) {
    EXPECT_EQ(prepared.count(header), 1U);
    if (fails("Enqueue")) {
      return kFailure;
    }
    queue.push_back(header);
    return MMSYSERR_NOERROR;
  }

  MMRESULT setStarted(bool value) {
    started = value && !fails("Start");
    return started == value ? MMSYSERR_NOERROR : kFailure;
  }

  MMRESULT reset() {
    while (!queue.empty()) {
      finishOldest();
    }
    return MMSYSERR_NOERROR;
  }

  MMRESULT close() {
    EXPECT_TRUE(isOpen);
    EXPECT_TRUE(SetEvent(event)) << "the event has gone before the device";
    // A device with queued buffers refuses to close, so the driver has to reset it first.
    isOpen = !queue.empty();
    return isOpen ? WAVERR_STILLPLAYING : MMSYSERR_NOERROR;
  }
} wave;

}  // namespace

// Recording and playing share the one card, so it cannot have both open at once.
MMRESULT WINAPI waveInOpen(HWAVEIN* device, UINT number, const WAVEFORMATEX* format,
                           DWORD_PTR event, DWORD_PTR, DWORD) {
  return wave.open(device, number, format, event);
}
MMRESULT WINAPI waveOutOpen(HWAVEOUT* device, UINT number, const WAVEFORMATEX* format,
                            DWORD_PTR event, DWORD_PTR, DWORD) {
  return wave.open(device, number, format, event);
}
MMRESULT WINAPI waveInPrepareHeader(HWAVEIN, WAVEHDR* header, UINT) {
  return wave.prepare(header);
}
MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT, WAVEHDR* header, UINT) {
  return wave.prepare(header);
}
MMRESULT WINAPI waveInUnprepareHeader(HWAVEIN, WAVEHDR* header, UINT) {
  return wave.unprepare(header);
}
MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT, WAVEHDR* header, UINT) {
  return wave.unprepare(header);
}
MMRESULT WINAPI waveInAddBuffer(HWAVEIN, WAVEHDR* header, UINT) {
  return wave.enqueue(header);
}
MMRESULT WINAPI waveOutWrite(HWAVEOUT, WAVEHDR* header, UINT) {
  return wave.enqueue(header);
}
MMRESULT WINAPI waveInStart(HWAVEIN) {
  return wave.setStarted(true);
}
MMRESULT WINAPI waveInStop(HWAVEIN) {
  return wave.setStarted(false);
}
MMRESULT WINAPI waveInReset(HWAVEIN) {
  return wave.reset();
}
MMRESULT WINAPI waveOutReset(HWAVEOUT) {
  return wave.reset();
}
MMRESULT WINAPI waveInClose(HWAVEIN) {
  return wave.close();
}
MMRESULT WINAPI waveOutClose(HWAVEOUT) {
  return wave.close();
}

namespace {

class SoundDriverWinTest : public testing::Test {
protected:
  bool open(int direction, int deviceNumber = 5) {
    // The size is given in samples: four of 16 bits make the 8 bytes of a buffer.
    return driver_->openAndSetup(direction, kBufferSize / 2, kBuffers, errorText_, deviceNumber,
                                 "");
  }

  /// A buffer's bytes, or "failed".
  std::string read() {
    std::string bytes(kBufferSize, '?');
    return driver_->readSound(bytes.data(), kBufferSize) ? bytes : "failed";
  }

  bool write(char fill) {
    // The string is gone after this call, so the driver has to play from its own copy.
    return driver_->writeSound(std::string(kBufferSize, fill).data(), kBufferSize);
  }

  static void expectAllReleased() {
    EXPECT_FALSE(wave.isOpen);
    EXPECT_THAT(wave.prepared, testing::IsEmpty());
    // SetEvent() fails on a closed handle, which shows that the driver let go of its event.
    EXPECT_FALSE(SetEvent(wave.event));
  }

  void expectClosed() {
    expectAllReleased();
    EXPECT_FALSE(driver_->isOpen());
    EXPECT_FALSE(driver_->isInputEmpty());
    EXPECT_FALSE(driver_->isInputFull());
    EXPECT_FALSE(driver_->isOutputEmpty());
    EXPECT_TRUE(driver_->isOutputFull());
    EXPECT_EQ(read(), "failed");
    EXPECT_FALSE(write('x'));
  }

  CapturedOutput log_;
  std::unique_ptr<SoundDriverWin> driver_ = std::make_unique<SoundDriverWin>();
  char errorText_[256] = "";
};

TEST_F(SoundDriverWinTest, AFailedOpenSaysWhyAndReleasesAllItHadGot) {
  const std::string recording = "Could not open sound card for recording.";
  const std::string busy = "  Another program is probably using the sound card.";
  // The successes let a refusal come midway: with 2, two buffers are prepared before the third is
  // refused, and both have to be released. The hint at another program belongs to a failed open
  // only.
  const struct {
    int direction;
    std::string function;
    int successes;
    std::string text;
    std::string line;
  } cases[] = {
      {0, "Open", 0, recording + busy, "Couldn't open myWaveIn\n"},
      {0, "PrepareHeader", 2, recording,
       "SoundDriverWin::OpenAndSetup prep waverr -25 mmsyserr 7\n"},
      {0, "Enqueue", 1, recording, "SoundDriverWin::OpenAndSetup adding waverr -25 mmsyserr 7\n"},
      {0, "Start", 0, recording, "in start waverr -25 mmsyserr 7\n"},
      {1, "Open", 0, "Could not open sound card for playing." + busy, "Couldn't open myWaveOut\n"},
  };
  // One driver goes through all cases, so each failure must leave it fit for the next open. The
  // exact log also shows that reading and writing a closed driver log nothing.
  for (const auto& failure : cases) {
    SCOPED_TRACE(failure.line);
    wave.failAfter = {{failure.function, failure.successes}};
    EXPECT_FALSE(open(failure.direction));
    EXPECT_EQ(errorText_, failure.text);
    EXPECT_EQ(log_.take(), failure.line);
    expectClosed();
  }
  wave.failAfter.clear();
  EXPECT_FALSE(open(SoundDriver::Record, -1));
  expectClosed();
}

TEST_F(SoundDriverWinTest, RecordsThroughBuffersThatCirculateAndWaitsForTheDevice) {
  ASSERT_TRUE(open(SoundDriver::Record));
  EXPECT_TRUE(wave.started);
  EXPECT_THAT(wave.format, testing::FieldsAre(1, 1, 8000, 16000, 2, 16, 0));
  // Six buffers' worth of sound passes through three buffers, which works only because each read
  // lends its buffer out again.
  for (const char fill : {'a', 'c', 'e'}) {
    EXPECT_TRUE(driver_->isInputEmpty());
    wave.finishOldest(fill);
    wave.finishOldest(fill + 1);
    EXPECT_FALSE(driver_->isInputEmpty());
    EXPECT_EQ(read(), std::string(8, fill));
    EXPECT_EQ(read(), std::string(8, fill + 1));
    EXPECT_EQ(wave.queue.size(), 3U);
  }

  EXPECT_EQ(read(), "failed");
  EXPECT_EQ(log_.take(), "Waited too long\n");
  std::thread device([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wave.finishOldest('z');
  });
  // A read may time out before the device's thread gets its turn, hence the repetition.
  EXPECT_TRUE(eventually([&] { return read() == "zzzzzzzz"; }));
  device.join();

  driver_.reset();
  expectAllReleased();
}

TEST_F(SoundDriverWinTest, AReadFailsOnceNoBufferCirculates) {
  ASSERT_TRUE(open(SoundDriver::Record));
  // Each refusal strikes a buffer on its way back to the card, after its data was delivered. It
  // costs one of the three buffers, so after three reads none is left to wait for.
  for (const char* function : {"UnprepareHeader", "PrepareHeader", "Enqueue"}) {
    wave.failAfter = {{function, 0}};
    wave.finishOldest('a');
    EXPECT_EQ(read(), "aaaaaaaa");
  }
  EXPECT_THAT(log_.take(), testing::StartsWith("in unprep waverr -25 mmsyserr 7\n"));
  EXPECT_TRUE(driver_->isInputEmpty());
  EXPECT_EQ(read(), "failed");
  // Closing has to release all three, whichever step had failed.
  driver_->close();
  expectClosed();

  ASSERT_TRUE(open(SoundDriver::Both));
  EXPECT_FALSE(wave.isOpen);
  EXPECT_EQ(read(), "failed");
}

TEST_F(SoundDriverWinTest, PlaysInOrderAndDropsSoundWhileNoBufferIsFree) {
  ASSERT_TRUE(open(SoundDriver::Play));
  EXPECT_TRUE(driver_->isOutputEmpty());
  for (const char fill : {'a', 'b', 'c'}) {
    EXPECT_FALSE(driver_->isOutputFull());
    EXPECT_TRUE(write(fill));
  }
  EXPECT_TRUE(driver_->isOutputFull());
  // The fourth buffer is dropped yet reported as written; the order b, c, e below shows that it
  // never reached the card.
  EXPECT_TRUE(write('d'));
  EXPECT_EQ(log_.take(), "SoundDriverWin::writeFrame: no free buffers\n");

  EXPECT_EQ(wave.finishOldest(), "aaaaaaaa");
  EXPECT_TRUE(write('e'));
  for (const char* expected : {"bbbbbbbb", "cccccccc", "eeeeeeee"}) {
    EXPECT_FALSE(driver_->isOutputEmpty());
    EXPECT_EQ(wave.finishOldest(), expected);
  }
  EXPECT_TRUE(driver_->isOutputEmpty());

  EXPECT_TRUE(write('f'));
  // 'f' is still queued, so closing has to reset the device first; destruction faces the same with
  // 'g'.
  driver_->close();
  expectClosed();
  ASSERT_TRUE(open(SoundDriver::Play));
  EXPECT_TRUE(write('g'));
  driver_.reset();
  expectAllReleased();
}

TEST_F(SoundDriverWinTest, ReportsWhatTheOutputRefusesAndLosesNoBuffer) {
  ASSERT_TRUE(open(SoundDriver::Play));
  wave.failAfter = {{"PrepareHeader", 0}};
  EXPECT_FALSE(write('a'));
  EXPECT_EQ(log_.take(), "SoundDriverWin::writeFrame: could not prep header.  we -25 mm 7\n");
  wave.failAfter = {{"Enqueue", 0}};
  EXPECT_FALSE(write('a'));
  EXPECT_EQ(log_.take(), "SoundDriverWin::writeFrame: could not write wave: we -25 mm 7\n");

  wave.failAfter = {{"UnprepareHeader", 0}};
  // Three writes succeed, so the two refused ones above kept no buffer.
  EXPECT_TRUE(write('a') && write('b') && write('c'));
  EXPECT_EQ(wave.queue.size(), 3U);
  wave.reset();
  // The card is done with all three, but the driver cannot reuse what it fails to unprepare. One
  // line for three buffers shows that it stops at the first refusal.
  EXPECT_TRUE(driver_->isOutputFull());
  EXPECT_EQ(log_.take(), "SoundDriverWin::c&mPlayBufs: unprep header we -25 mm 7\n");
  wave.failAfter.clear();
  EXPECT_TRUE(driver_->isOutputEmpty());
}

}  // namespace
