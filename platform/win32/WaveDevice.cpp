/*
 * Moves sound between callers' buffers and a non-blocking ALSA stream. `enqueue` adds a buffer at
 * the back of the queue, the device's thread calls `transfer` about every 5 ms while there is one,
 * and `finishOldest` takes it from the front, marks it done and signals the event. `moved_` counts
 * the frames read or written so far, from the start of the front buffer. `mutex_` guards all this;
 * the thread gives it up only while it waits.
 */
#include "platform/win32/WaveDevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/win32/Threads.h"

namespace win32 {
namespace {

// A quarter of the 20 ms period asked for below.
constexpr std::chrono::milliseconds kTransferInterval{5};

// The short period keeps the delay low. The long buffer adds none, and saves the sound when the
// device's thread, which inherits an idle priority, has to wait for a busy processor.
constexpr unsigned int kPeriodMicroseconds = 20'000;
constexpr unsigned int kBufferMicroseconds = 4'000'000;

void ignoreAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                       const char* /*format*/, ...) {}

// Starts from all that the stream can do and narrows it step by step; the last call puts the
// choice into effect. The rate has to match exactly, while the two times may be rounded to what
// the device offers.
bool setFormat(snd_pcm_t* pcm, const WAVEFORMATEX& format) {
  snd_pcm_hw_params_t* hardware = nullptr;
  // On the stack of this function, so there is nothing to free.
  snd_pcm_hw_params_alloca(&hardware);
  unsigned int period = kPeriodMicroseconds;
  unsigned int buffer = kBufferMicroseconds;
  return snd_pcm_hw_params_any(pcm, hardware) >= 0 &&
         snd_pcm_hw_params_set_access(pcm, hardware, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
         snd_pcm_hw_params_set_format(pcm, hardware, SND_PCM_FORMAT_S16_LE) >= 0 &&
         snd_pcm_hw_params_set_channels(pcm, hardware, format.nChannels) >= 0 &&
         snd_pcm_hw_params_set_rate(pcm, hardware, format.nSamplesPerSec, 0) >= 0 &&
         snd_pcm_hw_params_set_period_time_near(pcm, hardware, &period, nullptr) >= 0 &&
         snd_pcm_hw_params_set_buffer_time_near(pcm, hardware, &buffer, nullptr) >= 0 &&
         snd_pcm_hw_params(pcm, hardware) >= 0;
}

/// A sound server would otherwise wait for most of the long buffer before it plays.
bool startWithFirstSample(snd_pcm_t* pcm) {
  snd_pcm_sw_params_t* software = nullptr;
  snd_pcm_sw_params_alloca(&software);
  return snd_pcm_sw_params_current(pcm, software) >= 0 &&
         snd_pcm_sw_params_set_start_threshold(pcm, software, 1) >= 0 &&
         snd_pcm_sw_params(pcm, software) >= 0;
}

/// The owner of a buffer polls its flags without a lock.
void publishFlags(WAVEHDR& header, DWORD flags) {
  // Whoever reads WHDR_DONE with acquire order also sees the samples and `dwBytesRecorded` written
  // before it.
  __atomic_store_n(&header.dwFlags, flags, __ATOMIC_RELEASE);
}

}  // namespace

// The thread must have ended by now: `close` joins it, and an `open` that failed has not started
// it.
WaveDevice::~WaveDevice() {
  if (pcm_ != nullptr) {
    snd_pcm_close(pcm_);
  }
}

MMRESULT WaveDevice::open(const WAVEFORMATEX& format, HANDLE event) {
  // On a computer without sound ALSA prints a page of errors, where Windows has only the result.
  static std::once_flag silenced;
  // The handler applies to the whole process, so one call serves all devices.
  std::call_once(silenced, snd_lib_error_set_handler, ignoreAlsaMessage);

  // Non-blocking, because transfers run with the mutex held and would otherwise keep callers
  // waiting.
  const int result = snd_pcm_open(&pcm_, "default", direction(), SND_PCM_NONBLOCK);
  if (result < 0) {
    // Tells the destructor that there is nothing to close. After a refused format the stream is
    // left for it.
    pcm_ = nullptr;
    return result == -EBUSY ? MMSYSERR_ALLOCATED : MMSYSERR_BADDEVICEID;
  }
  if (!setFormat(pcm_, format) || !startWithFirstSample(pcm_)) {
    return WAVERR_BADFORMAT;
  }
  frameSize_ = snd_pcm_frames_to_bytes(pcm_, 1);
  event_ = event;
  // Last, since the thread uses the stream, the frame size and the event at once.
  thread_ = std::thread(&WaveDevice::run, this);
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::close() {
  std::unique_lock lock(mutex_);
  if (!queue_.empty()) {
    return WAVERR_STILLPLAYING;
  }
  closing_ = true;
  // With an empty queue the thread sleeps without a time limit, so it has to be woken.
  changed_.notify_one();
  // The thread needs the mutex to wake up and see `closing_`; joining with it held would never
  // end.
  lock.unlock();
  thread_.join();
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::prepare(WAVEHDR& header) {
  const std::lock_guard guard(mutex_);
  if (header.lpData == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  publishFlags(header, header.dwFlags | WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::unprepare(WAVEHDR& header) {
  const std::lock_guard guard(mutex_);
  if ((header.dwFlags & WHDR_INQUEUE) != 0) {
    return WAVERR_STILLPLAYING;
  }
  publishFlags(header, header.dwFlags & ~WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

// Keeps the header's address, not a copy, so header and data must stay in place until WHDR_DONE.
// WHDR_INQUEUE stops a buffer from being queued twice.
MMRESULT WaveDevice::enqueue(WAVEHDR& header) {
  const std::lock_guard guard(mutex_);
  if ((header.dwFlags & WHDR_PREPARED) == 0) {
    return WAVERR_UNPREPARED;
  }
  if ((header.dwFlags & WHDR_INQUEUE) != 0) {
    return WAVERR_STILLPLAYING;
  }
  header.dwBytesRecorded = 0;
  publishFlags(header, (header.dwFlags & ~WHDR_DONE) | WHDR_INQUEUE);
  queue_.push_back(&header);
  changed_.notify_one();
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::reset() {
  const std::lock_guard guard(mutex_);
  // Until the next transfer, which finds the stream stopped and recovers it.
  snd_pcm_drop(pcm_);
  while (!queue_.empty()) {
    finishOldest();
  }
  return MMSYSERR_NOERROR;
}

void WaveDevice::finishOldest() {
  WAVEHDR& header = *queue_.front();
  queue_.pop_front();
  // Playback can be ahead of the front buffer: with 1500 frames moved and a length of 1000, 500
  // belong to the next. A buffer given up early would make it negative, hence the floor of 0.
  moved_ = std::max(moved_ - lengthOf(header), 0L);
  // Before the event, so that a woken owner finds the buffer done. From here on the header is the
  // owner's again.
  publishFlags(header, (header.dwFlags & ~WHDR_INQUEUE) | WHDR_DONE);
  SetEvent(event_);
}

void WaveDevice::run() {
  std::unique_lock lock(mutex_);
  while (!closing_) {
    if (queue_.empty()) {
      // Can wake for a new buffer, for closing or for nothing, so the loop checks both conditions
      // anew.
      changed_.wait(lock);
      continue;
    }
    const long result = transfer();
    // -EAGAIN only means no samples or no room yet. Other errors, such as an overrun or a stream
    // that `reset` dropped, need a restart.
    if (result < 0 && result != -EAGAIN) {
      recover();
    }
    changed_.wait_for(lock, kTransferInterval);
  }
}

MMRESULT WaveInput::start() {
  const std::lock_guard guard(mutex_);
  // A stream that is already recording is left alone.
  started_ = started_ || restart();
  return started_ ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT WaveInput::stop() {
  const std::lock_guard guard(mutex_);
  if (started_) {
    started_ = false;
    snd_pcm_drop(pcm_);
  }
  // Some frames are in the front buffer, and `dwBytesRecorded` says how many bytes. With none
  // moved, it stays queued for the next start.
  if (moved_ > 0) {
    finishOldest();
  }
  return MMSYSERR_NOERROR;
}

// Fills the front buffer from where the last read ended. With 2-byte frames and a length of 800, a
// read of 300 records 600 bytes, and the next asks for 500 frames from there. When stopped it
// returns 0, so `recover` cannot restart the recording.
long WaveInput::transfer() {
  while (started_ && !queue_.empty()) {
    WAVEHDR& header = *queue_.front();
    const long count =
        snd_pcm_readi(pcm_, header.lpData + header.dwBytesRecorded, lengthOf(header) - moved_);
    if (count < 0) {
      return count;
    }
    moved_ += count;
    header.dwBytesRecorded = moved_ * frameSize_;
    if (moved_ < lengthOf(header)) {
      break;
    }
    finishOldest();
  }
  return 0;
}

void WaveInput::recover() {
  restart();
}

bool WaveInput::restart() {
  // A stream can start only from the prepared state, which it has after `open` but not after a
  // drop or an overrun.
  const bool prepared = snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED || snd_pcm_prepare(pcm_) >= 0;
  return prepared && snd_pcm_start(pcm_) >= 0;
}

long WaveOutput::transfer() {
  snd_pcm_sframes_t unplayed = 0;
  // Before anything is written there is no delay to ask for. `room` is there only because the call
  // wants it.
  if (moved_ > 0) {
    snd_pcm_sframes_t room = 0;
    if (const int result = snd_pcm_avail_delay(pcm_, &room, &unplayed); result < 0) {
      return result;
    }
  }
  finishPlayed(unplayed);
  return writeQueued();
}

void WaveOutput::recover() {
  // The stream has stopped, so nothing written is still to be played: fully written buffers are
  // done, and the rest goes on from `moved_`.
  finishPlayed(0);
  if (snd_pcm_prepare(pcm_) >= 0) {
    writeQueued();
  }
}

// What is written less what is still unplayed has been heard. With 1500 written, 400 unplayed and
// a front buffer of 1000, 1100 is enough to finish it; then 500 less 400 leaves 100 for the next.
// The delay can be negative after an underrun and counts as 0.
void WaveOutput::finishPlayed(long unplayed) {
  while (!queue_.empty() && moved_ - std::max(unplayed, 0L) >= lengthOf(*queue_.front())) {
    finishOldest();
  }
}

// `start` and `end` are a buffer's bounds in frames from the front of the queue. With two buffers
// of 1000 and 1500 moved, the first is skipped and the second written from its frame 500.
long WaveOutput::writeQueued() {
  long start = 0;
  for (const WAVEHDR* header : queue_) {
    const long end = start + lengthOf(*header);
    if (moved_ < end) {
      const long count =
          snd_pcm_writei(pcm_, header->lpData + (moved_ - start) * frameSize_, end - moved_);
      if (count < 0) {
        return count;
      }
      moved_ += count;
    }
    // The stream is full. Going on to the next buffer would put its samples before the rest of
    // this one.
    if (moved_ < end) {
      break;
    }
    start = end;
  }
  return 0;
}

}  // namespace win32
