#pragma once

// The server's one header for the platform: the system's on Windows, our own layer on Linux.

#ifdef _WIN32

// The full headers define names, `boolean` and `ERROR` among them, that collide with others.
#define WIN32_LEAN_AND_MEAN
#define NOGDI

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <bcrypt.h>
#include <mmsystem.h>

#else

#include "platform/win32/Libraries.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Sockets.h"
#include "platform/win32/System.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Wave.h"

#endif
