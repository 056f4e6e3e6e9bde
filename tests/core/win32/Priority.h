#pragma once

#ifdef _WIN32

#include "platform/Win32.h"

inline bool callingThreadIsIdle() {
  return GetThreadPriority(GetCurrentThread()) == THREAD_PRIORITY_IDLE;
}

#else

#include <sys/resource.h>
#include <unistd.h>

inline bool callingThreadIsIdle() {
  return getpriority(PRIO_PROCESS, gettid()) == 19;
}

#endif
