/*
 * Records and plays through the wave calls against a PulseAudio server, and checks error codes,
 * header flags and the sound itself. A test with sound points the process at its own server before
 * it opens a device. It then cuts a run of samples into blocks, queues a header for each, and
 * waits on the fixture's one event until a header is marked done. Headers and samples belong to
 * the device while they are queued, so they must stay in place until they are done or the device
 * is reset.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/Win32.h"
#include "tests/support/PulseAudio.h"

namespace {

using std::chrono::milliseconds;

// Mono with 16-bit samples: 2 bytes a sample, 16000 bytes a second. A block of 320 bytes therefore
// lasts 20 ms.
constexpr WAVEFORMATEX kFormat = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
constexpr UINT kSize = sizeof(WAVEHDR);

class WaveTest : public testing::Test {
protected:
  ~WaveTest() override { CloseHandle(event_); }

  /// One header for each block of `sound`.
  static std::vector<WAVEHDR> headersOver(Samples& sound) {
    // The headers point into `sound` and copy nothing, so it must not be resized or destroyed
    // while they are in use. Samples that fill no whole block are left out.
    std::vector<WAVEHDR> headers(sound.size() / kSamplesPerBlock);
    for (std::size_t index = 0; index < headers.size(); ++index) {
      headers[index].lpData = reinterpret_cast<char*>(&sound[index * kSamplesPerBlock]);
      headers[index].dwBufferLength = 320;
    }
    return headers;
  }

  /// By the event alone, so that a completion without one shows.
  bool waitUntilDone(const WAVEHDR& header) {
    // One signal may stand for several finished buffers, or for an earlier one, so the flag
    // decides and the event just wakes the loop. The acquire load makes what was written before
    // the flag, such as the recorded samples, visible here.
    while ((__atomic_load_n(&header.dwFlags, __ATOMIC_ACQUIRE) & WHDR_DONE) == 0) {
      if (WaitForSingleObject(event_, milliseconds(kPatience).count()) != WAIT_OBJECT_0) {
        return false;
      }
    }
    return true;
  }

  MMRESULT openInput() {
    return waveInOpen(&input_, 0, &kFormat, reinterpret_cast<DWORD_PTR>(event_), 0, CALLBACK_EVENT);
  }

  MMRESULT openOutput() {
    return waveOutOpen(&output_, 0, &kFormat, reinterpret_cast<DWORD_PTR>(event_), 0,
                       CALLBACK_EVENT);
  }

  // An ASSERT returns from this function alone; the calling test goes on.
  void write(std::vector<WAVEHDR>& headers) {
    for (WAVEHDR& header : headers) {
      ASSERT_EQ(waveOutPrepareHeader(output_, &header, kSize), MMSYSERR_NOERROR);
      ASSERT_EQ(waveOutWrite(output_, &header, kSize), MMSYSERR_NOERROR);
    }
  }

  // Resets itself: each successful wait uses up the signal.
  HANDLE event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HWAVEIN input_ = nullptr;
  HWAVEOUT output_ = nullptr;
};

TEST_F(WaveTest, OpensNothingOnAComputerWithoutSound) {
  // An empty configuration gives ALSA no device to open.
  setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
  EXPECT_EQ(openInput(), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(openOutput(), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveInStart(input_), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveTest, RecordsInRealTimeAndKeepsItsBuffersUntilReset) {
  PulseAudio card;
  card.useInThisProcess();
  card.playToneIntoMicrophone(700);
  Samples sound(3000 * kSamplesPerBlock);
  std::vector<WAVEHDR> headers = headersOver(sound);
  ASSERT_EQ(openInput(), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInAddBuffer(input_, &headers[0], kSize), WAVERR_UNPREPARED);
  for (WAVEHDR& header : headers) {
    ASSERT_EQ(waveInPrepareHeader(input_, &header, kSize), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(input_, &header, kSize), MMSYSERR_NOERROR);
  }

  ASSERT_EQ(waveInStart(input_), MMSYSERR_NOERROR);
  int done = 0;
  // Recording may begin before the tone is heard, so blocks are taken until 50 of them hold it,
  // with 1500 blocks, or 30 seconds, as the limit.
  for (int toneBlocks = 0; toneBlocks < 50 && done < 1500; ++done) {
    ASSERT_TRUE(waitUntilDone(headers[done]));
    EXPECT_EQ(headers[done].dwBytesRecorded, 320U);
    const auto block = sound.begin() + done * kSamplesPerBlock;
    toneBlocks += countToneBlocks({block, block + kSamplesPerBlock}, 700);
  }
  EXPECT_LT(done, 1500) << "the tone was not recorded";

  // The last buffer's turn is a minute away.
  EXPECT_EQ(waveInStop(input_), MMSYSERR_NOERROR);
  // Stopping leaves the queued buffers with the device, so they can be neither unprepared nor
  // closed over. The reset hands them back as done, with no bytes recorded, and then the close
  // succeeds.
  EXPECT_EQ(waveInUnprepareHeader(input_, &headers.back(), kSize), WAVERR_STILLPLAYING);
  ASSERT_EQ(waveInClose(input_), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveInReset(input_), MMSYSERR_NOERROR);
  EXPECT_EQ(headers.back().dwFlags, WHDR_PREPARED | WHDR_DONE);
  EXPECT_EQ(headers.back().dwBytesRecorded, 0U);
  EXPECT_EQ(waveInClose(input_), MMSYSERR_NOERROR);
}

TEST_F(WaveTest, PlaysInRealTimeAlsoAfterAResetAndAfterRunningDry) {
  PulseAudio card;
  card.useInThisProcess();
  ASSERT_EQ(openOutput(), MMSYSERR_NOERROR);

  Samples endless = makeTone(300, 3000);
  std::vector<WAVEHDR> cutShort = headersOver(endless);
  write(cutShort);
  EXPECT_TRUE(card.waitForTone(300, 5));
  // Refused while buffers are queued. The reset marks even the last one done, though its turn
  // never came.
  ASSERT_EQ(waveOutClose(output_), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutReset(output_), MMSYSERR_NOERROR);
  EXPECT_EQ(cutShort.back().dwFlags, WHDR_PREPARED | WHDR_DONE);

  for (const int hertz : {500, 1100}) {
    // The first silence shows that the reset cut the long tone off, the second that the device has
    // run dry before it is written to again.
    EXPECT_TRUE(card.waitForSilence(10));
    Samples tone = makeTone(hertz, 50);
    std::vector<WAVEHDR> headers = headersOver(tone);
    write(headers);
    // Tone and headers go at the end of each pass, so the device must have finished with them by
    // then.
    ASSERT_TRUE(waitUntilDone(headers.back()));
  }
  // Closing would cut off the sound of a buffer that was done too early.
  EXPECT_EQ(waveOutClose(output_), MMSYSERR_NOERROR);
  EXPECT_TRUE(card.waitForTone(500, 40));
  EXPECT_TRUE(card.waitForTone(1100, 40));
}

}  // namespace
