#include "server/SoundDriverWin.h"

#include <algorithm>

#include "core/Format.h"
#include "core/OvLog.h"

namespace {

constexpr int kNoDevice = -1;
constexpr UINT kWaveDevice = 0;
constexpr DWORD kReadTimeoutMs = 1000;
constexpr int kBitsPerByte = 8;

constexpr WAVEFORMATEX kFormat = {
    WAVE_FORMAT_PCM,
    1,  // channel
    SoundDriver::kSamplesPerSecond,
    SoundDriver::kSamplesPerSecond* SoundDriver::kBytesPerSample,
    SoundDriver::kBytesPerSample,
    SoundDriver::kBytesPerSample* kBitsPerByte,
    0,  // extra bytes
};

/// Logs a failure, with its number both among the wave errors and among all multimedia errors.
bool failed(MMRESULT result, const char* what, const char* waveLabel, const char* systemLabel) {
  if (result == MMSYSERR_NOERROR) {
    return false;
  }
  const int code = static_cast<int>(result);
  OvLog::log(OvLog::Normal, "%s %s %d %s %d", what, waveLabel, code - WAVERR_BASE, systemLabel,
             code);
  return true;
}

bool inputFailed(MMRESULT result, const char* what) {
  return failed(result, what, "waverr", "mmsyserr");
}

bool outputFailed(MMRESULT result, const char* what) {
  return failed(result, what, "we", "mm");
}

/// How many bytes a copy between a caller's `bytes` and a buffer's `samples` may touch.
std::size_t commonSize(int bytes, const std::vector<char>& samples) {
  return std::min<std::size_t>(std::max(bytes, 0), samples.size());
}

}  // namespace

void SoundDriverWin::Buffer::resetHeader() {
  header = {};
  header.lpData = samples.data();
  header.dwBufferLength = static_cast<DWORD>(samples.size());
}

bool SoundDriverWin::Buffer::isDone() const {
  // The device sets the flag from a thread of its own, after the samples.
  return (__atomic_load_n(&header.dwFlags, __ATOMIC_ACQUIRE) & WHDR_DONE) != 0;
}

SoundDriverWin::~SoundDriverWin() {
  close();
}

bool SoundDriverWin::openAndSetup(int direction, int samplesPerBuffer, int numBuffers,
                                  char* errorText, int deviceNumber, const char* /*deviceName*/) {
  if (deviceNumber == kNoDevice) {
    return false;
  }
  close();
  if (direction == Record || direction == Play) {
    event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    buffers_.assign(numBuffers, {{}, std::vector<char>(samplesPerBuffer * kBytesPerSample)});
    if (const char* failure = direction == Record ? openInput() : openOutput()) {
      copyText(errorText, kErrorTextSize, failure);
      close();
      return false;
    }
  }
  open_ = true;
  return true;
}

const char* SoundDriverWin::openInput() {
  if (waveInOpen(&waveIn_, kWaveDevice, &kFormat, reinterpret_cast<DWORD_PTR>(event_), 0,
                 CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    waveIn_ = nullptr;
    OvLog::log(OvLog::Normal, "Couldn't open myWaveIn");
    return "Could not open sound card for recording.  Another program is probably using the sound "
           "card.";
  }
  const auto queue = [this](Buffer& buffer) { return queueForRecording(buffer); };
  if (!std::all_of(buffers_.begin(), buffers_.end(), queue) ||
      inputFailed(waveInStart(waveIn_), "in start")) {
    return "Could not open sound card for recording.";
  }
  return nullptr;
}

const char* SoundDriverWin::openOutput() {
  if (waveOutOpen(&waveOut_, kWaveDevice, &kFormat, reinterpret_cast<DWORD_PTR>(event_), 0,
                  CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    waveOut_ = nullptr;
    OvLog::log(OvLog::Normal, "Couldn't open myWaveOut");
    return "Could not open sound card for playing.  Another program is probably using the sound "
           "card.";
  }
  for (Buffer& buffer : buffers_) {
    freeBuffers_.push_back(&buffer);
  }
  return nullptr;
}

void SoundDriverWin::close() {
  if (waveOut_ != nullptr) {
    closeOutput();
  }
  if (waveIn_ != nullptr) {
    closeInput();
  }
  // Only now is there no device left to use the buffers or to set the event.
  recordBuffers_.clear();
  playingBuffers_.clear();
  freeBuffers_.clear();
  buffers_.clear();
  if (event_ != nullptr) {
    CloseHandle(event_);
    event_ = nullptr;
  }
  open_ = false;
}

void SoundDriverWin::closeOutput() {
  do {
    waveOutReset(waveOut_);
    for (Buffer& buffer : buffers_) {
      waveOutUnprepareHeader(waveOut_, &buffer.header, sizeof(WAVEHDR));
    }
  } while (waveOutClose(waveOut_) == WAVERR_STILLPLAYING);
  waveOut_ = nullptr;
}

void SoundDriverWin::closeInput() {
  waveInStop(waveIn_);
  do {
    waveInReset(waveIn_);
    for (Buffer& buffer : buffers_) {
      waveInUnprepareHeader(waveIn_, &buffer.header, sizeof(WAVEHDR));
    }
  } while (waveInClose(waveIn_) == WAVERR_STILLPLAYING);
  waveIn_ = nullptr;
}

bool SoundDriverWin::isInputEmpty() {
  return open_ && (recordBuffers_.empty() || !recordBuffers_.front()->isDone());
}

bool SoundDriverWin::readSound(void* buffer, int bytes) {
  if (recordBuffers_.empty()) {
    return false;
  }
  Buffer& oldest = *recordBuffers_.front();
  while (!oldest.isDone()) {
    if (WaitForSingleObject(event_, kReadTimeoutMs) != WAIT_OBJECT_0) {
      OvLog::log(OvLog::Normal, "Waited too long");
      return false;
    }
  }
  std::copy_n(oldest.samples.data(), commonSize(bytes, oldest.samples), static_cast<char*>(buffer));

  // A buffer that the device does not take back leaves circulation; the others carry on.
  recordBuffers_.pop_front();
  if (!inputFailed(waveInUnprepareHeader(waveIn_, &oldest.header, sizeof(WAVEHDR)), "in unprep")) {
    queueForRecording(oldest);
  }
  return true;
}

bool SoundDriverWin::queueForRecording(Buffer& buffer) {
  buffer.resetHeader();
  if (inputFailed(waveInPrepareHeader(waveIn_, &buffer.header, sizeof(WAVEHDR)),
                  "SoundDriverWin::OpenAndSetup prep") ||
      inputFailed(waveInAddBuffer(waveIn_, &buffer.header, sizeof(WAVEHDR)),
                  "SoundDriverWin::OpenAndSetup adding")) {
    return false;
  }
  recordBuffers_.push_back(&buffer);
  return true;
}

bool SoundDriverWin::isOutputEmpty() {
  reclaimPlayed();
  return open_ && playingBuffers_.empty();
}

bool SoundDriverWin::isOutputFull() {
  reclaimPlayed();
  return freeBuffers_.empty();
}

bool SoundDriverWin::writeSound(const void* data, int bytes) {
  if (!open_) {
    return false;
  }
  reclaimPlayed();
  if (freeBuffers_.empty()) {
    OvLog::log(OvLog::Normal, "SoundDriverWin::writeFrame: no free buffers");
    return true;
  }
  Buffer& buffer = *freeBuffers_.front();
  buffer.resetHeader();
  buffer.header.dwBufferLength = static_cast<DWORD>(commonSize(bytes, buffer.samples));
  std::copy_n(static_cast<const char*>(data), buffer.header.dwBufferLength, buffer.samples.data());
  if (outputFailed(waveOutPrepareHeader(waveOut_, &buffer.header, sizeof(WAVEHDR)),
                   "SoundDriverWin::writeFrame: could not prep header. ") ||
      outputFailed(waveOutWrite(waveOut_, &buffer.header, sizeof(WAVEHDR)),
                   "SoundDriverWin::writeFrame: could not write wave:")) {
    return false;
  }
  freeBuffers_.pop_front();
  playingBuffers_.push_back(&buffer);
  return true;
}

void SoundDriverWin::reclaimPlayed() {
  while (!playingBuffers_.empty() && playingBuffers_.front()->isDone()) {
    Buffer& oldest = *playingBuffers_.front();
    if (outputFailed(waveOutUnprepareHeader(waveOut_, &oldest.header, sizeof(WAVEHDR)),
                     "SoundDriverWin::c&mPlayBufs: unprep header")) {
      return;
    }
    playingBuffers_.pop_front();
    freeBuffers_.push_back(&oldest);
  }
}
