#pragma once

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>

using NativeMutex = pthread_mutex_t;
using NativeCondition = pthread_cond_t;

/// Tells a thread from every other live one.
using NativeThreadId = pthread_t;
/// What a thread is joined, detached and cancelled by.
using NativeThreadHandle = pthread_t;

using NativeSocket = int;
inline constexpr NativeSocket kNoSocket = -1;
using NativeAddressLength = socklen_t;
inline constexpr std::size_t kHostNameLength = 64;

using NativeSerialPort = int;
inline constexpr NativeSerialPort kNoSerialPort = -1;

using NativeTerminalSettings = termios;
