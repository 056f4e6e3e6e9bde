#pragma once

#include <deque>
#include <vector>

#include "SoundUtil/SoundDriver.h"
#include "platform/Win32.h"

/// The sound driver over wave device 0 of Windows. It reads and writes one whole buffer at a time.
/// Failures of the device are logged.
class SoundDriverWin : public SoundDriver {
public:
  ~SoundDriverWin() override;

  /// The name is not used, and the number only in that -1 means no device, which fails. A direction
  /// other than Record and Play succeeds without a device or buffers.
  bool openAndSetup(int direction, int samplesPerBuffer, int numBuffers, char* errorText,
                    int deviceNumber, const char* deviceName) override;
  void close() final;
  bool isOpen() override { return open_; }

  bool isInputEmpty() override;
  bool isInputFull() override { return false; }
  void flushInput() override {}

  bool isOutputEmpty() override;
  bool isOutputFull() override;
  void flushOutput() override {}

  /// Gives up when the device reports nothing for a second.
  bool readSound(void* buffer, int bytes) override;

  /// When every buffer is still playing the sound is dropped; that is no failure.
  bool writeSound(const void* data, int bytes) override;

private:
  struct Buffer {
    WAVEHDR header{};
    std::vector<char> samples;

    /// Makes the header describe the samples, as one that no device has seen.
    void resetHeader();
    bool isDone() const;
  };

  /// Both return null, or the text of their failure.
  const char* openInput();
  const char* openOutput();

  bool queueForRecording(Buffer& buffer);
  void reclaimPlayed();
  void closeInput();
  void closeOutput();

  bool open_ = false;
  HANDLE event_ = nullptr;  ///< set by the device whenever a buffer is done
  HWAVEIN waveIn_ = nullptr;
  HWAVEOUT waveOut_ = nullptr;

  /// Keeps its size while a device is open: the device and the queues point into it.
  std::vector<Buffer> buffers_;

  // Oldest first.
  std::deque<Buffer*> recordBuffers_;
  std::deque<Buffer*> playingBuffers_;
  std::deque<Buffer*> freeBuffers_;
};
