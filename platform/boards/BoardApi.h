#pragma once

#include <cstddef>
#include <cstdint>

// What the descriptions of the frame-grabber vendors' libraries have in common. The drivers call
// through them, and the stand-ins implement them.

#ifdef _WIN32
/// The vendors' entry points are taken to follow the convention of Win32's own. It matters only to
/// 32-bit programs.
#define BOARD_CALL __stdcall
#define BOARD_EXPORT extern "C" __declspec(dllexport)
#else
#define BOARD_CALL
#define BOARD_EXPORT extern "C" __attribute__((visibility("default")))
#endif

/// The vendors' tables and records are made of 4-byte slots, some of which hold pointers. Here a
/// slot is as wide as a pointer, which gives their exact layout in a 32-bit program.
using BoardSlot = std::uintptr_t;

/// A size or offset of the vendors' 32-bit layout, as it is on this platform.
constexpr std::size_t boardBytes(std::size_t bytesIn32Bits) {
  return bytesIn32Bits / sizeof(std::uint32_t) * sizeof(void*);
}
