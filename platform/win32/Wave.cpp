/*
 * The C entry points for sound, which check their arguments and pass the work to a `WaveInput` or
 * `WaveOutput`. The handle is the object's own address: opening hands it to the caller, and a
 * successful close deletes it. In between, a buffer is prepared, queued, awaited and unprepared,
 * and recording also has to be started.
 */
#include "platform/win32/Wave.h"

#include <memory>

#include "platform/win32/WaveDevice.h"

namespace {

using win32::WaveDevice;

constexpr WORD kBitsPerSample = 16;

// The type of `handle` decides whether a recorder or a player is made. The checks come before
// that, and one that fails leaves `*handle` as it was; a failed `open` sets it to null.
template <typename Device>
MMRESULT openDevice(Device** handle, UINT number, const WAVEFORMATEX* format, DWORD_PTR event,
                    DWORD flags) {
  if (handle == nullptr || format == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  if (number != 0) {
    return MMSYSERR_BADDEVICEID;
  }
  if (flags != CALLBACK_EVENT) {
    return MMSYSERR_INVALFLAG;
  }
  if (format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != kBitsPerSample) {
    return WAVERR_BADFORMAT;
  }
  // Until `release`, the pointer owns the device, so a failed `open` destroys it together with a
  // stream it may have opened.
  auto device = std::make_unique<Device>();
  const MMRESULT result = device->open(*format, reinterpret_cast<HANDLE>(event));
  *handle = result == MMSYSERR_NOERROR ? device.release() : nullptr;
  return result;
}

// Null is the only bad handle that is noticed. Others must come from an open that succeeded and
// not be closed yet.
template <typename Device, typename Operation>
MMRESULT onDevice(Device* device, Operation operation) {
  return device != nullptr ? (device->*operation)() : MMSYSERR_INVALHANDLE;
}

// A `size` above that of WAVEHDR passes, a smaller one does not, as the device uses the whole
// structure.
MMRESULT onHeader(WaveDevice* device, MMRESULT (WaveDevice::*operation)(WAVEHDR&), WAVEHDR* header,
                  UINT size) {
  if (device == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  if (header == nullptr || size < sizeof(WAVEHDR)) {
    return MMSYSERR_INVALPARAM;
  }
  return (device->*operation)(*header);
}

// By the time of the `delete`, `close` has joined the device's thread. While buffers are queued it
// refuses, and the handle stays valid.
MMRESULT closeDevice(WaveDevice* device) {
  const MMRESULT result = onDevice(device, &WaveDevice::close);
  if (result == MMSYSERR_NOERROR) {
    delete device;
  }
  return result;
}

}  // namespace

MMRESULT waveInOpen(HWAVEIN* device, UINT number, const WAVEFORMATEX* format, DWORD_PTR event,
                    DWORD_PTR /*instance*/, DWORD flags) {
  return openDevice(device, number, format, event, flags);
}

MMRESULT waveOutOpen(HWAVEOUT* device, UINT number, const WAVEFORMATEX* format, DWORD_PTR event,
                     DWORD_PTR /*instance*/, DWORD flags) {
  return openDevice(device, number, format, event, flags);
}

MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT size) {
  return onHeader(device, &WaveDevice::prepare, header, size);
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
  return onHeader(device, &WaveDevice::prepare, header, size);
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT size) {
  return onHeader(device, &WaveDevice::unprepare, header, size);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size) {
  return onHeader(device, &WaveDevice::unprepare, header, size);
}

// Recording and playing queue a buffer in the same way; the device's own `transfer` decides which
// way the samples go.
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT size) {
  return onHeader(device, &WaveDevice::enqueue, header, size);
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size) {
  return onHeader(device, &WaveDevice::enqueue, header, size);
}

MMRESULT waveInStart(HWAVEIN device) {
  return onDevice(device, &win32::WaveInput::start);
}

MMRESULT waveInStop(HWAVEIN device) {
  return onDevice(device, &win32::WaveInput::stop);
}

MMRESULT waveInReset(HWAVEIN device) {
  // Comes first so that the device no longer counts as started; otherwise the next buffer would
  // set the recording going again. The result can be dropped, since the call below reports a null
  // handle too.
  waveInStop(device);
  return onDevice(device, &WaveDevice::reset);
}

MMRESULT waveOutReset(HWAVEOUT device) {
  return onDevice(device, &WaveDevice::reset);
}

MMRESULT waveInClose(HWAVEIN device) {
  return closeDevice(device);
}

MMRESULT waveOutClose(HWAVEOUT device) {
  return closeDevice(device);
}
