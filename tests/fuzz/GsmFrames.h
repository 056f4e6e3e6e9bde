#pragma once

#include "SoundUtil/GsmCoder.h"
#include "tests/support/Bytes.h"

/// The most that a packet holds.
inline constexpr int kMostGsmFrames = 969;

/// Frames that decode: that takes no more than 0xD in the first four bits.
inline Bytes gsmFrames(int count) {
  return Bytes(count * GsmCoder::kBytesPerFrame, 0xD5);
}
