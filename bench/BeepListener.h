#pragma once

#include <fstream>
#include <memory>
#include <vector>

#include "bench/Timing.h"
#include "tests/support/PulseAudio.h"

/// Notes when each beep starts at one device of a sound card.
class BeepListener {
public:
  enum class Device { Microphone, Speaker };

  BeepListener(const PulseAudio& card, Device device);

  /// Takes in what the device has delivered. The times are as exact as the calls are frequent.
  void poll();

  const std::vector<Clock::time_point>& beeps() const { return beeps_; }
  void forgetBeeps() { beeps_.clear(); }

private:
  const Device device_;
  TempDirectory directory_;
  std::ifstream recording_;
  std::unique_ptr<ChildProcess> recorder_;
  int quietSamples_ = 0;
  std::vector<Clock::time_point> beeps_;
};

/// A second of silence that ends in a beep, that many times.
Samples makeBeeps(int seconds);
