#pragma once

#include "platform/win32/Types.h"

// Threads, mutexes and events. A handle is never given out twice, and a call on one that is closed
// or of the wrong kind fails. Security attributes, names and creation flags are ignored.

inline constexpr DWORD INFINITE = 0xFFFFFFFF;

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

inline constexpr int THREAD_PRIORITY_IDLE = -15;

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

extern "C" {

/// Takes a mutex, takes an event's signal, or waits for a thread to end. WAIT_ABANDONED means that
/// the caller now holds a mutex whose last owner ended without releasing it.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

BOOL CloseHandle(HANDLE handle);

/// A recursive mutex, which only its owner can release.
HANDLE CreateMutexA(void* attributes, BOOL initiallyOwned, const char* name);
BOOL ReleaseMutex(HANDLE mutex);

/// An auto-reset event: each signal ends one wait. Null when `manualReset` is asked for.
HANDLE CreateEventA(void* attributes, BOOL manualReset, BOOL initiallySignalled, const char* name);

/// Both release one waiting thread. When there is none, `SetEvent` leaves the event signalled.
BOOL SetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);

/// Starts a thread with the default stack. It runs on when its handle is closed.
HANDLE CreateThread(void* attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                    void* parameter, DWORD flags, DWORD* id);

/// An id is never 0 and never given out twice. `GetThreadId` gives 0 for a bad handle.
DWORD GetCurrentThreadId();
DWORD GetThreadId(HANDLE thread);

/// For THREAD_PRIORITY_IDLE only. Unlike on Windows, the threads that `thread` starts inherit it.
BOOL SetThreadPriority(HANDLE thread, int priority);

/// Linux cannot stop a thread just anywhere: it ends at its next sleep, input, output or wait for
/// an event or a thread, and its stack is unwound.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);

}  // extern "C"
