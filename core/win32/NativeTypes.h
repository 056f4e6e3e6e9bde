#pragma once

#include <atomic>
#include <cstddef>

#include "platform/Win32.h"

using NativeMutex = HANDLE;

struct NativeCondition {
  HANDLE event = nullptr;
  std::atomic<int> waiters{0};
};

/// Tells a thread from every other live one.
using NativeThreadId = DWORD;
/// What a thread is joined and cancelled by.
using NativeThreadHandle = HANDLE;

using NativeSocket = SOCKET;
inline constexpr NativeSocket kNoSocket = INVALID_SOCKET;
using NativeAddressLength = socklen_t;
inline constexpr std::size_t kHostNameLength = 1024;

using NativeSerialPort = HANDLE;
inline constexpr NativeSerialPort kNoSerialPort = nullptr;

/// The server leaves its terminal alone.
struct NativeTerminalSettings {};
