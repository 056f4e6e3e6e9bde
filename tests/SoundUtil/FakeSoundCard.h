#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/OvNetPacket.h"
#include "tests/support/Tone.h"

/// The card behind every driver that `makePlatformSoundDriver` makes in a test linked with this.
/// Nothing is paced: it has recorded what the test gives it, and plays at once.
struct FakeSoundCard {
  // What the test decides.
  bool opens = true;
  bool inputFull = false;
  bool outputFull = false;
  bool outputEmpty = true;
  int readsUntilFailure = -1;
  int writesUntilFailure = -1;
  std::deque<std::int16_t> microphone;

  // What the drivers did.
  int driversMade = 0;
  std::vector<std::string> events;  ///< "open record 160 150 3 mic", "close play" and the like
  int inputFlushes = 0;
  int outputFlushes = 0;
  Samples speaker;
  std::vector<int> batches;  ///< the blocks written after each question whether the output is full

  void hear(const Samples& sound) {
    microphone.insert(microphone.end(), sound.begin(), sound.end());
  }
};

/// The process's card, locked for one expression: `card()->opens = false`.
class LockedSoundCard {
public:
  LockedSoundCard();
  FakeSoundCard* operator->() const;

private:
  std::unique_lock<std::recursive_mutex> lock_;
};

inline LockedSoundCard card() {
  return {};
}

/// Sound in which no two blocks are alike, so that a lost or swapped one shows.
Samples makeSweep(int blocks);

/// Frames `first` up to `end` of `frames`.
Bytes framesOf(const Bytes& frames, int first, int end);

/// A packet with that data, as a handler gets it.
std::unique_ptr<OvNetPacket> receivedPacket(const Bytes& data);

/// The data of a finalized packet.
Bytes dataOf(const OvNetPacket& packet);
