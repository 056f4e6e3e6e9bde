#pragma once

#include <memory>
#include <string>

#include "SoundUtil/GsmCoder.h"
#include "SoundUtil/SoundDriver.h"
#include "core/OvFunctor.h"

/// What AudioPlay and AudioRecord share: a GSM coder over the platform's sound driver, whose device
/// is opened on first use. A chain that cannot open its device prints the system's error, and stays
/// failed for the rest of its life. Not thread-safe.
class AudioChain {
public:
  /// `listener`, which is borrowed, is told the text of each failure.
  void setListener(OvFunctor1<const char*>* listener) { listener_ = listener; }

  /// Opens the device unless it is open. False when the chain has failed.
  bool open();

  /// Releases the device until the next use.
  void close();

protected:
  /// `openFailureLine` is a literal, printed before the system's error.
  AudioChain(SoundDriver::Direction direction, int deviceNumber, const char* deviceName,
             const char* openFailureLine);
  ~AudioChain() = default;

  GsmCoder& coder() { return coder_; }
  OvFunctor1<const char*>* listener() const { return listener_; }

private:
  enum class State { Closed, Open, Failed };

  bool openDevice();

  const SoundDriver::Direction direction_;
  const int deviceNumber_;
  const std::string deviceName_;
  const char* const openFailureLine_;
  OvFunctor1<const char*>* listener_ = nullptr;
  State state_ = State::Closed;
  std::unique_ptr<SoundDriver> driver_;
  GsmCoder coder_;
};
