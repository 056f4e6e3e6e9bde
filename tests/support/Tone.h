#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/Bytes.h"

/// Sound in the system's format: 16-bit mono, 8000 samples a second.
using Samples = std::vector<std::int16_t>;

/// Sound is judged in blocks of 20 ms, the length of a GSM frame.
inline constexpr int kBlocksPerSecond = 50;
inline constexpr int kSamplesPerBlock = 160;

/// A loud sine wave. The judges below tell tones apart that are multiples of 100 Hz.
Samples makeTone(int hertz, int blocks);

/// How many blocks of `sound` are mostly that tone. Gaps between them do not matter.
int countToneBlocks(const Samples& sound, int hertz);

/// How many blocks at the end of `sound` are silent.
int countTrailingSilentBlocks(const Samples& sound);

/// One stream of 33-byte frames, coded by libgsm itself.
Bytes encodeGsm(const Samples& sound);

/// Fails the test unless `frames` is a whole number of valid frames.
Samples decodeGsm(const Bytes& frames);
