#pragma once

#include "platform/win32/Types.h"

// The wave functions, on ALSA's `default` device, which is device 0. They take 16-bit PCM and
// report through an event. A device works through its buffers in real time, in a thread of its own:
// it sets WHDR_DONE, with release order, and then the event.

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

inline constexpr int WAVERR_BASE = 32;
inline constexpr MMRESULT WAVERR_BADFORMAT = WAVERR_BASE;
inline constexpr MMRESULT WAVERR_STILLPLAYING = WAVERR_BASE + 1;
inline constexpr MMRESULT WAVERR_UNPREPARED = WAVERR_BASE + 2;

inline constexpr WORD WAVE_FORMAT_PCM = 1;
inline constexpr DWORD CALLBACK_EVENT = 0x50000;

inline constexpr DWORD WHDR_DONE = 0x1;
inline constexpr DWORD WHDR_PREPARED = 0x2;
inline constexpr DWORD WHDR_INQUEUE = 0x10;

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

struct WAVEHDR {
  char* lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
};

namespace win32 {
class WaveInput;
class WaveOutput;
}  // namespace win32

using HWAVEIN = win32::WaveInput*;
using HWAVEOUT = win32::WaveOutput*;

extern "C" {

/// `event` is an event's handle, and `flags` CALLBACK_EVENT.
MMRESULT waveInOpen(HWAVEIN* device, UINT number, const WAVEFORMATEX* format, DWORD_PTR event,
                    DWORD_PTR instance, DWORD flags);
MMRESULT waveOutOpen(HWAVEOUT* device, UINT number, const WAVEFORMATEX* format, DWORD_PTR event,
                     DWORD_PTR instance, DWORD flags);

MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);

/// WAVERR_STILLPLAYING while the device has the buffer.
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);

/// Lend a prepared buffer to the device until it is done: filled, or played to its end.
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size);

MMRESULT waveInStart(HWAVEIN device);

/// A buffer that is partly filled is done; the empty ones stay queued.
MMRESULT waveInStop(HWAVEIN device);

/// Stop at once; every buffer is done.
MMRESULT waveInReset(HWAVEIN device);
MMRESULT waveOutReset(HWAVEOUT device);

/// WAVERR_STILLPLAYING, and the device stays open, while it has buffers.
MMRESULT waveInClose(HWAVEIN device);
MMRESULT waveOutClose(HWAVEOUT device);

}  // extern "C"
