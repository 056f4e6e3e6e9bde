#pragma once

#include "platform/win32/Types.h"

// The clock, the screen, memory blocks, random bytes and serial ports.

inline constexpr int SM_CXSCREEN = 0;

using HGLOBAL = HANDLE;
inline constexpr UINT GMEM_FIXED = 0;

using NTSTATUS = LONG;
inline constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 2;

/// A serial port's settings, as far as the server touches them.
struct DCB {
  DWORD DCBlength;
  DWORD BaudRate;
};

extern "C" {

/// Milliseconds since the system started. The count wraps after 49.7 days.
DWORD timeGetTime();

/// Asks for a clock and for sleeps that are good to so many milliseconds. Here they always are.
MMRESULT timeBeginPeriod(UINT milliseconds);

/// 0 gives up the processor.
void Sleep(DWORD milliseconds);

/// The screen is 1024 pixels wide, whether there is one or not. Any other metric is 0.
int GetSystemMetrics(int metric);

/// Every block is fixed, so its handle is its address. `GlobalFree` gives null for success.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T size);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);

/// Fills `buffer` with at most 256 bytes from the system's random source. 0 means success.
NTSTATUS BCryptGenRandom(void* algorithm, BYTE* buffer, ULONG size, ULONG flags);

/// Both fail, because no call of this layer opens a serial port.
BOOL GetCommState(HANDLE port, DCB* settings);
BOOL SetCommState(HANDLE port, DCB* settings);

}  // extern "C"
