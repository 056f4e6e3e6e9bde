#pragma once

#include <alsa/asoundlib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/win32/Wave.h"

namespace win32 {

/// An open wave device: a queue of borrowed buffers, and a thread that moves them to or from ALSA.
/// Any thread may call it. The operations are those of Wave.h.
class WaveDevice {
public:
  WaveDevice() = default;
  virtual ~WaveDevice();
  WaveDevice(const WaveDevice&) = delete;
  WaveDevice& operator=(const WaveDevice&) = delete;

  MMRESULT open(const WAVEFORMATEX& format, HANDLE event);

  /// An open device must have been closed before it is destroyed.
  MMRESULT close();

  MMRESULT prepare(WAVEHDR& header);
  MMRESULT unprepare(WAVEHDR& header);
  MMRESULT enqueue(WAVEHDR& header);
  MMRESULT reset();

protected:
  virtual snd_pcm_stream_t direction() const = 0;

  // The rest is used with the mutex held.

  /// Moves what ALSA has, or takes, without waiting. Returns 0 or ALSA's error.
  virtual long transfer() = 0;

  /// Carries on after an error: mostly that ALSA's buffer has run over, or dry.
  virtual void recover() = 0;

  /// Gives the oldest buffer back to its owner.
  void finishOldest();

  /// In frames, which are ALSA's unit: one sample of each channel.
  long lengthOf(const WAVEHDR& header) const { return header.dwBufferLength / frameSize_; }

  std::mutex mutex_;
  snd_pcm_t* pcm_ = nullptr;
  long frameSize_ = 0;
  std::deque<WAVEHDR*> queue_;
  long moved_ = 0;  ///< frames, from the start of the queue, that have come from or gone to ALSA

private:
  void run();

  HANDLE event_ = nullptr;
  std::condition_variable changed_;
  bool closing_ = false;
  std::thread thread_;
};

class WaveInput : public WaveDevice {
public:
  MMRESULT start();
  MMRESULT stop();

private:
  snd_pcm_stream_t direction() const override { return SND_PCM_STREAM_CAPTURE; }
  long transfer() override;
  void recover() override;

  bool restart();

  bool started_ = false;
};

class WaveOutput : public WaveDevice {
private:
  snd_pcm_stream_t direction() const override { return SND_PCM_STREAM_PLAYBACK; }
  long transfer() override;
  void recover() override;

  /// Finishes the buffers that have been heard, when ALSA still holds `unplayed` frames.
  void finishPlayed(long unplayed);
  long writeQueued();
};

}  // namespace win32
