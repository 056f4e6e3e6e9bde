#include "bench/BeepListener.h"

#include <cstdlib>

namespace {

constexpr int kBeepHertz = 1000;
constexpr int kBeepBlocks = 10;
constexpr int kLoud = 2000;
constexpr int kSamplesPerSecond = kSamplesPerBlock * kBlocksPerSecond;
constexpr std::chrono::microseconds kSampleTime{1'000'000 / kSamplesPerSecond};

/// A shorter gap is a flaw in one beep.
constexpr int kSamplesBetweenBeeps = kSamplesPerSecond / 4;

}  // namespace

BeepListener::BeepListener(const PulseAudio& card, Device device)
    : device_(device),
      recording_(directory_.write("sound", ""), std::ios::binary),
      recorder_(card.startStream(
          "parec", device == Device::Microphone ? "microphone.monitor" : "speaker.monitor",
          directory_.pathOf("sound"))) {}

void BeepListener::poll() {
  const Clock::time_point now = Clock::now();
  Samples block;
  for (std::int16_t sample = 0; recording_.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
    block.push_back(sample);
  }
  recording_.clear();

  // A microphone hands a block over when its last sample has been spoken, and a speaker gets one
  // before it plays the first. So the cards' own buffers count towards the delay.
  Clock::time_point time = now;
  if (device_ == Device::Microphone) {
    time -= kSampleTime * static_cast<int>(block.size());
  }
  for (const int sample : block) {
    const bool isLoud = std::abs(sample) >= kLoud;
    if (isLoud && quietSamples_ >= kSamplesBetweenBeeps) {
      beeps_.push_back(time);
    }
    quietSamples_ = isLoud ? 0 : quietSamples_ + 1;
    time += kSampleTime;
  }
}

Samples makeBeeps(int seconds) {
  const Samples beep = makeTone(kBeepHertz, kBeepBlocks);
  Samples sound;
  for (int second = 1; second <= seconds; ++second) {
    sound.resize(second * kSamplesPerSecond - beep.size());
    sound.insert(sound.end(), beep.begin(), beep.end());
  }
  return sound;
}
