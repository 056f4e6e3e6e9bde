#pragma once

#include <cstdint>
#include <vector>

#include "SoundUtil/AudioChain.h"
#include "net/OvNetPacket.h"

/// Records a sound device into packets of GSM frames.
class AudioRecord : public AudioChain {
public:
  /// Opens nothing yet.
  AudioRecord(int deviceNumber, const char* deviceName);

  /// The frames recorded since the last call, as many as one packet carries; the rest stay for the
  /// next. Null when there are none or the device fails. The packet is finalized, without a
  /// command, and is the chain's own: it holds until the next call.
  OvNetPacket* readPacket();

private:
  std::vector<std::uint8_t> frames_;
  OvNetPacket packet_;
};
