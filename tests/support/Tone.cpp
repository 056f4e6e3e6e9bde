/*
 * Makes sine tones, recognises them again in recorded sound, and takes sound through the GSM codec
 * and back. The judges cut sound into whole blocks and compare the power at one frequency with the
 * block's total power, so loudness hardly matters once a block is not silent. Samples after the
 * last whole block are ignored.
 */
#include "tests/support/Tone.h"

#include <gsm.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAmplitude = 12000;
constexpr double kSilentLevel = 300;  // root mean square
constexpr double kToneShare = 0.7;    // of a block's power

double phaseAt(int hertz, int sample) {
  // The divisor is 50 * 160 = 8000 samples a second, so 1000 Hz at sample 2 gives a quarter turn.
  return 2 * kPi * hertz * sample / (kBlocksPerSecond * kSamplesPerBlock);
}

int blocksIn(const Samples& sound) {
  return static_cast<int>(sound.size()) / kSamplesPerBlock;
}

double powerOf(const std::int16_t* block) {
  double sum = 0;
  for (int index = 0; index < kSamplesPerBlock; ++index) {
    sum += static_cast<double>(block[index]) * block[index];
  }
  return sum / kSamplesPerBlock;
}

// Correlates the block with a rotating unit vector, a single Fourier term. The scaling makes a
// pure tone with whole cycles in the block score the same as in powerOf: amplitude squared over 2.
double powerAt(const std::int16_t* block, int hertz) {
  std::complex<double> sum;
  for (int index = 0; index < kSamplesPerBlock; ++index) {
    sum += std::polar(1.0, phaseAt(hertz, index)) * static_cast<double>(block[index]);
  }
  return 2 * std::norm(sum) / (kSamplesPerBlock * kSamplesPerBlock);
}

bool isSilent(const std::int16_t* block) {
  // Comparing squares saves the root: the limit is 90,000, while a tone from makeTone has about
  // 72,000,000.
  return powerOf(block) < kSilentLevel * kSilentLevel;
}

std::unique_ptr<gsm_state, void (*)(gsm)> makeCodec() {
  return {gsm_create(), gsm_destroy};
}

}  // namespace

Samples makeTone(int hertz, int blocks) {
  Samples tone(blocks * kSamplesPerBlock);
  for (int index = 0; index < blocks * kSamplesPerBlock; ++index) {
    tone[index] = static_cast<std::int16_t>(kAmplitude * std::sin(phaseAt(hertz, index)));
  }
  return tone;
}

int countToneBlocks(const Samples& sound, int hertz) {
  int count = 0;
  for (int index = 0; index < blocksIn(sound); ++index) {
    const std::int16_t* block = &sound[index * kSamplesPerBlock];
    // Without the silence test, a faint trace of the tone in an otherwise quiet block would count.
    if (!isSilent(block) && powerAt(block, hertz) > kToneShare * powerOf(block)) {
      ++count;
    }
  }
  return count;
}

int countTrailingSilentBlocks(const Samples& sound) {
  int end = blocksIn(sound);
  // With five blocks of which the last two are silent, `end` stops at 3 and the result is 2.
  while (end > 0 && isSilent(&sound[(end - 1) * kSamplesPerBlock])) {
    --end;
  }
  return blocksIn(sound) - end;
}

Bytes encodeGsm(const Samples& sound) {
  // One codec serves the whole stream, because GSM coding carries state from frame to frame.
  const auto codec = makeCodec();
  // gsm_encode takes a pointer to non-const samples, hence the copy.
  Samples input = sound;
  Bytes frames(blocksIn(sound) * sizeof(gsm_frame));
  for (int index = 0; index < blocksIn(sound); ++index) {
    gsm_encode(codec.get(), &input[index * kSamplesPerBlock], &frames[index * sizeof(gsm_frame)]);
  }
  return frames;
}

Samples decodeGsm(const Bytes& frames) {
  EXPECT_EQ(frames.size() % sizeof(gsm_frame), 0U) << "a partial frame";
  const auto codec = makeCodec();
  Bytes input = frames;
  // The division drops a partial frame, so after the failed expectation above decoding still stays
  // within `input`: 70 bytes give two frames.
  Samples sound(frames.size() / sizeof(gsm_frame) * kSamplesPerBlock);
  for (int index = 0; index < blocksIn(sound); ++index) {
    const int result = gsm_decode(codec.get(), &input[index * sizeof(gsm_frame)],
                                  &sound[index * kSamplesPerBlock]);
    EXPECT_EQ(result, 0) << "frame " << index << " is no GSM frame";
  }
  return sound;
}
