#pragma once

#include <cstdint>
#include <vector>

#include "SoundUtil/AudioChain.h"
#include "net/OvNetPacket.h"

/// Plays packets of GSM frames on a sound device.
class AudioPlay : public AudioChain {
public:
  /// Opens nothing yet.
  AudioPlay(int deviceNumber, const char* deviceName);

  /// Reads the rest of `packet`, a received or a finalized one, and plays its whole frames. A chain
  /// that has failed drops it without a word.
  void play(OvNetPacket* packet);

private:
  std::vector<std::uint8_t> frames_;
};
