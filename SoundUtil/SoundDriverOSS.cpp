/*
 * Drives an OSS device through a file descriptor: settings and buffer queries are ioctl calls, and
 * sound passes through read and write. openAndSetup stores the descriptor only once the device is
 * configured, and the other methods take its presence as the sign of an open device. A missing
 * device name, or the name none, opens nothing and still succeeds; output then counts as full, so
 * GsmCoder drops its batches without reporting an error, while reads fail.
 */
#include "SoundUtil/SoundDriverOSS.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/soundcard.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/Format.h"

namespace {

constexpr const char* kNoDevice = "none";
constexpr std::chrono::seconds kReopenPause{1};

/// At most 0x80 fragments of 2^0xA bytes.
constexpr int kPlayFragments = 0x0080000A;

/// The output counts as full at this fraction of the buffers, which bounds the delay of the sound.
constexpr int kFullOutputDivisor = 4;

constexpr int kStartCaptureBytes = 256;
constexpr int kStalledInputBytes = 1024;

struct Setting {
  int step;  ///< as the error text names it
  unsigned long request;
  int value;
};

constexpr Setting kSettings[] = {
    {1, SNDCTL_DSP_SETFMT, AFMT_S16_LE},
    {2, SNDCTL_DSP_STEREO, 0},
    {3, SNDCTL_DSP_SPEED, SoundDriver::kSamplesPerSecond},
};

std::optional<int> openModeFor(int direction) {
  switch (direction) {
    // O_RDONLY is 0 on Linux and a valid mode, so a bad direction needs the empty optional.
    case SoundDriver::Record:
      return O_RDONLY;
    case SoundDriver::Play:
      return O_WRONLY;
    case SoundDriver::Both:
      return O_RDWR;
    default:
      return std::nullopt;
  }
}

/// A blocking descriptor, or -1 with errno set.
int openUnlessBusy(const char* name, int mode) {
  // A blocking open would wait for a busy device instead of failing.
  const int probe = ::open(name, mode | O_NONBLOCK);
  if (probe < 0) {
    return probe;
  }
  ::close(probe);
  std::this_thread::sleep_for(kReopenPause);
  // This descriptor lacks O_NONBLOCK, so its reads and writes wait for the device.
  return ::open(name, mode);
}

std::string describeOpenFailure(int error, const char* name) {
  switch (error) {
    case EACCES:
      return formatText("Could not open sound device (%s).  Check permissions on the device.",
                        name);
    case ENODEV:
      return formatText(
          "Could not use sound device (%s).  Make sure a module is loaded for the device.", name);
    case EBUSY:
      return formatText(
          "Could not open sound device (%s).  Another program has the device in use or your "
          "soundcard is half duplex.",
          name);
    default:
      return formatText("Could not open sound device (%s) for an unknown reason.", name);
  }
}

/// The setting that the device refuses, or null. It may answer with a nearby value instead.
const Setting* applySettings(int descriptor) {
  for (const Setting& setting : kSettings) {
    // A copy, because the driver writes the value it chose back through the pointer.
    int value = setting.value;
    if (ioctl(descriptor, setting.request, &value) < 0) {
      return &setting;
    }
  }
  return nullptr;
}

/// All zero when the device does not answer.
audio_buf_info querySpace(int descriptor, unsigned long request) {
  // A failed query therefore reads as an empty input or output, and as one that is not full.
  audio_buf_info space{};
  ioctl(descriptor, request, &space);
  return space;
}

bool isReadable(int descriptor) {
  // A timeout of 0 makes poll answer at once. An error on the device also counts as readable, and
  // then shows up in the read.
  pollfd request{descriptor, POLLIN, 0};
  return poll(&request, 1, 0) > 0;
}

/// Repeats `transfer`, a read or a write, until all the bytes are through. False sets errno.
template <typename Transfer, typename Byte>
bool transferAll(Transfer transfer, int descriptor, Byte* bytes, int count) {
  // A transfer may stop short: of 320 bytes, 200 may pass first and the other 120 on the next
  // round. An interrupted call is repeated. A result of 0 sets no errno, so EIO is filled in for
  // callers that print it.
  while (count > 0) {
    const ssize_t done = transfer(descriptor, bytes, count);
    if (done > 0) {
      bytes += done;
      count -= static_cast<int>(done);
    } else if (done == 0) {
      errno = EIO;
      return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

void discardInput(int descriptor, int bytes) {
  // The read waits until that much has been recorded; at 16000 bytes a second, 1024 bytes take 64
  // ms.
  std::vector<char> discarded(bytes);
  transferAll(::read, descriptor, discarded.data(), bytes);
}

}  // namespace

SoundDriverOSS::~SoundDriverOSS() {
  close();
}

bool SoundDriverOSS::openAndSetup(int direction, int samplesPerBuffer, int numBuffers,
                                  char* errorText, int /*deviceNumber*/, const char* deviceName) {
  close();
  // With the chain's 150 buffers of 160 samples this is 48000 bytes, or three seconds.
  bufferedBytes_ = numBuffers * samplesPerBuffer * kBytesPerSample;
  if (deviceName == nullptr || *deviceName == '\0' || std::string_view(deviceName) == kNoDevice) {
    return true;
  }
  const std::optional<int> mode = openModeFor(direction);
  if (!mode) {
    std::printf("SoundDriverOSS::openAndSetup: bad direction\n");
    return false;
  }

  const int descriptor = openUnlessBusy(deviceName, *mode);
  if (descriptor < 0) {
    copyText(errorText, kErrorTextSize, describeOpenFailure(errno, deviceName));
    return false;
  }
  if (direction == Both) {
    ioctl(descriptor, SNDCTL_DSP_SETDUPLEX, nullptr);
  }
  if (const Setting* refused = applySettings(descriptor)) {
    copyText(errorText, kErrorTextSize,
             formatText("Could not configure sound device (%s) [%d].", deviceName, refused->step));
    ::close(descriptor);
    return false;
  }

  if (direction == Play) {
    int fragments = kPlayFragments;
    ioctl(descriptor, SNDCTL_DSP_SETFRAGMENT, &fragments);
  } else if (direction == Record) {
    // It is the first read that starts the capture.
    discardInput(descriptor, kStartCaptureBytes);
  }
  direction_ = direction;
  descriptor_ = descriptor;
  return true;
}

void SoundDriverOSS::close() {
  if (isOpen()) {
    // Closing an OSS device waits for queued sound to finish playing, so it is discarded first.
    flushOutput();
    ::close(descriptor_);
    descriptor_ = kNoDescriptor;
  }
}

// A read that had to wait makes one call answer true; the exchange clears the mark, and the next
// call asks the device again. Calling this therefore changes state.
bool SoundDriverOSS::isInputEmpty() {
  // PulseAudio's emulation can report a fragment for ever while it has none. Taken at its word, it
  // would keep a caller that reads until the input is empty reading, and hold the sound back.
  return isOpen() && (std::exchange(readHadToWait_, false) ||
                      querySpace(descriptor_, SNDCTL_DSP_GETISPACE).fragments == 0);
}

bool SoundDriverOSS::isInputFull() {
  if (!isOpen()) {
    return true;
  }
  const audio_buf_info waiting = querySpace(descriptor_, SNDCTL_DSP_GETISPACE);
  // Counts whole fragments: against 48000 bytes, 47 of 1024 bytes (48128) are full and 46 (47104)
  // are not.
  return waiting.fragments * waiting.fragsize >= bufferedBytes_;
}

void SoundDriverOSS::flushInput() {
  if (!isOpen() || direction_ != Record) {
    return;
  }
  // An overrun is cleared by a reset. An empty input gets a blocking read instead, as reading is
  // what starts a capture. An input with some sound waiting is left alone.
  if (isInputFull()) {
    ioctl(descriptor_, SNDCTL_DSP_RESET, nullptr);
  } else if (isInputEmpty()) {
    discardInput(descriptor_, kStalledInputBytes);
  }
}

bool SoundDriverOSS::isOutputEmpty() {
  if (!isOpen()) {
    return false;
  }
  const audio_buf_info room = querySpace(descriptor_, SNDCTL_DSP_GETOSPACE);
  return room.fragments >= room.fragstotal - 1;
}

bool SoundDriverOSS::isOutputFull() {
  if (!isOpen()) {
    return true;
  }
  const audio_buf_info room = querySpace(descriptor_, SNDCTL_DSP_GETOSPACE);
  // For 48000 bytes the limit is 12000, or 0.75 seconds; in fragments of 1024 bytes the twelfth
  // reaches it.
  return (room.fragstotal - room.fragments) * room.fragsize >= bufferedBytes_ / kFullOutputDivisor;
}

void SoundDriverOSS::flushOutput() {
  if (isOpen()) {
    ioctl(descriptor_, SNDCTL_DSP_RESET, nullptr);
  }
}

bool SoundDriverOSS::readSound(void* buffer, int bytes) {
  if (!isOpen()) {
    return false;
  }
  const auto readSome = [this](int descriptor, char* destination, int count) {
    // Checked before the read, which would hide the wait. The mark stays set over several reads
    // until isInputEmpty takes it.
    readHadToWait_ = readHadToWait_ || !isReadable(descriptor);
    return ::read(descriptor, destination, count);
  };
  if (!transferAll(readSome, descriptor_, static_cast<char*>(buffer), bytes)) {
    std::perror("SoundDriverOSS::readSound");
    return false;
  }
  return true;
}

bool SoundDriverOSS::writeSound(const void* data, int bytes) {
  if (!isOpen()) {
    return false;
  }
  if (!transferAll(::write, descriptor_, static_cast<const char*>(data), bytes)) {
    std::perror("SoundDriverOSS::writeSound");
    return false;
  }
  return true;
}

std::list<SoundDeviceEntry> SoundDriverOSS::getDeviceList() {
  std::list<SoundDeviceEntry> devices{{-1, kNoDevice, kNoDevice}};
  for (const char* path : {"/dev/dsp", "/dev/dsp1", "/dev/dsp2", "/dev/dsp3", "/dev/dsp4"}) {
    // Only asks whether the path exists, without opening it. The number 0 has no effect on this
    // driver, which opens by name.
    struct stat status {};
    if (stat(path, &status) == 0) {
      devices.push_back({0, path, path});
    }
  }
  return devices;
}
