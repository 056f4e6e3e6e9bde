#pragma once

// The one place that chooses the platform under the library: POSIX for kestrane, Win32 for
// zulserver (on Linux too). Either header defines the Native* types that the classes hold.

#ifdef ORVO_SERVER_BUILD
#include "core/win32/NativeTypes.h"
#else
#include "core/posix/NativeTypes.h"
#endif
