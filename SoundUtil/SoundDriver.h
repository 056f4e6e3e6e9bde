#pragma once

#include <cstddef>
#include <memory>

/// A sound device that records or plays 16-bit signed little-endian mono samples, 8000 a second.
/// One thread uses a driver at a time. Destroying it closes the device.
class SoundDriver {
public:
  enum Direction : int {
    Record,
    Play,
    Both,
  };

  static constexpr int kSamplesPerSecond = 8000;
  static constexpr int kBytesPerSample = 2;
  static constexpr std::size_t kErrorTextSize = 256;

  SoundDriver() = default;
  virtual ~SoundDriver() = default;
  SoundDriver(const SoundDriver&) = delete;
  SoundDriver& operator=(const SoundDriver&) = delete;

  /// Opens the device for a Direction, with room for `numBuffers` buffers of `samplesPerBuffer`.
  /// The platform decides whether the number or the name chooses the device. On failure the reason
  /// goes into `errorText`, which holds kErrorTextSize bytes.
  virtual bool openAndSetup(int direction, int samplesPerBuffer, int numBuffers, char* errorText,
                            int deviceNumber, const char* deviceName) = 0;
  virtual void close() = 0;
  virtual bool isOpen() = 0;

  /// Whether nothing recorded is ready to be read. False when not open.
  virtual bool isInputEmpty() = 0;

  /// Whether what waits to be read has filled all the buffers.
  virtual bool isInputFull() = 0;

  /// Recovers the input from an overrun or a stall.
  virtual void flushInput() = 0;

  /// Whether next to nothing is queued for playing. False when not open.
  virtual bool isOutputEmpty() = 0;

  /// Whether so much is queued that a writer should wait. True when not open.
  virtual bool isOutputFull() = 0;

  /// Discards what is queued for playing.
  virtual void flushOutput() = 0;

  /// Reads exactly `bytes` bytes, waiting until they have been recorded.
  virtual bool readSound(void* buffer, int bytes) = 0;

  /// Queues exactly `bytes` bytes for playing.
  virtual bool writeSound(const void* data, int bytes) = 0;
};

/// A new driver of the kind that this build uses: SoundDriverOSS in the client's, SoundDriverWin in
/// the server's. Each build defines it once, in a source file of its own.
std::unique_ptr<SoundDriver> makePlatformSoundDriver();
