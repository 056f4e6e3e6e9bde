#pragma once

#include <cstddef>
#include <cstdint>

// The integers have the widths that they have on Windows, where `long` is 32 bits.
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using SIZE_T = std::size_t;
using DWORD_PTR = std::uintptr_t;
using MMRESULT = UINT;

using BOOL = int;
// Macros, and only where missing, since C libraries define them too.
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

using HANDLE = void*;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(-1))

#define WINAPI
