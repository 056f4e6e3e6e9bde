#pragma once

#include <array>
#include <cstdint>

#include "SoundUtil/SoundDriver.h"
#include "core/OvTime.h"

struct gsm_state;

/// Moves GSM 06.10 frames between memory and a sound driver, in one direction. A frame is 20 ms of
/// sound, and frames lie one after the other with nothing in between. Not thread-safe.
///
/// An operation fails, and touches nothing, when it is against the direction or has no driver.
class GsmCoder {
public:
  static constexpr int kBytesPerFrame = 33;
  static constexpr int kSamplesPerFrame = 160;
  static constexpr int kFramesPerSecond = SoundDriver::kSamplesPerSecond / kSamplesPerFrame;

  /// `direction` is SoundDriver::Record or SoundDriver::Play.
  explicit GsmCoder(int direction = SoundDriver::Record);
  virtual ~GsmCoder();
  GsmCoder(const GsmCoder&) = delete;
  GsmCoder& operator=(const GsmCoder&) = delete;

  virtual void setDirection(int direction) { direction_ = direction; }

  /// Borrows `driver`.
  virtual void setSoundDriver(SoundDriver* driver) { driver_ = driver; }
  virtual SoundDriver* getSoundDriver() const { return driver_; }

  virtual int getBytesPerFrame() const { return kBytesPerFrame; }
  virtual int getSamplesPerFrame() const { return kSamplesPerFrame; }
  virtual int getFramesPerSecond() const { return kFramesPerSecond; }

  /// Encodes what the driver has recorded so far, up to `maxFrames`, and waits for no more. Returns
  /// the number of frames, or -1 when a read fails. An input that has delivered nothing for 100 ms
  /// is flushed.
  virtual int recordMultFrames(std::uint8_t* buffer, int maxFrames);

  /// Waits for one frame's samples and encodes them.
  virtual bool recordFrame(std::uint8_t* frame);

  /// Plays `count` frames, up to the first write that fails. Once the output has filled up, batches
  /// are dropped until it is empty again, so that the sound catches up; that is no failure.
  virtual bool playMultFrames(const std::uint8_t* frames, int count);

  /// Bytes that are no GSM frame are skipped; that is no failure.
  virtual bool playFrame(const std::uint8_t* frame);

private:
  bool isReadyTo(SoundDriver::Direction direction, const std::uint8_t* frames) const;
  bool outputTakesMore();

  int direction_;
  SoundDriver* driver_ = nullptr;
  gsm_state* const codec_;
  std::array<std::int16_t, kSamplesPerFrame> samples_{};
  OvTime lastInput_;  ///< when a frame was last recorded, or the input flushed
  bool outputFull_ = false;
};
