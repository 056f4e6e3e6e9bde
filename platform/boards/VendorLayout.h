#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/boards/BoardApi.h"

// Where the vendors' libraries put and find things, in bytes of their own 32-bit layout. The
// stand-ins work from these numbers and not from the drivers' descriptions of the same records
// (ImagenationApi.h, Sx11Api.h): a description that is wrong then fails at run time, in the 32-bit
// program above all, where a pointer takes the vendor's 4 bytes. In a 64-bit program each slot of a
// record that holds pointers is as wide as one, as in those descriptions: see `boardBytes`.

namespace vendor {

/// Stores `value` at `offset` bytes of `record`.
template <typename Value>
void store(void* record, std::size_t offset, Value value) {
  std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

template <typename Value>
Value load(const void* record, std::size_t offset) {
  Value value{};
  std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
  return value;
}

// pxc2_95.dll and pxc_nt.dll: the table that "OpenLibrary" fills, a slot for each entry point.
inline constexpr std::size_t kGrabberTable = 312;
inline constexpr std::size_t kAllocateGrabber = 0x08;
inline constexpr std::size_t kFreeGrabber = 0x0C;
inline constexpr std::size_t kGrab = 0x34;
inline constexpr std::size_t kAllocateFrame = 0x4C;
inline constexpr std::size_t kGetVideoType = 0x60;
inline constexpr std::size_t kSetResolutionWidth = 0x64;
inline constexpr std::size_t kSetResolutionHeight = 0x68;
inline constexpr std::size_t kSetWindowWidth = 0x6C;
inline constexpr std::size_t kSetWindowHeight = 0x70;
inline constexpr std::size_t kSetWindowLeft = 0x74;
inline constexpr std::size_t kSetWindowTop = 0x78;
inline constexpr std::size_t kSelectInput = 0xA8;
inline constexpr std::size_t kSetContrast = 0xB0;
inline constexpr std::size_t kSetBrightness = 0xB4;
inline constexpr std::size_t kGetContrast = 0xB8;
inline constexpr std::size_t kGetBrightness = 0xBC;
inline constexpr std::size_t kSetSaturation = 0xC4;
inline constexpr std::size_t kGetSaturation = 0xCC;

// frame_32.dll: its table.
inline constexpr std::size_t kFrameTable = 104;
inline constexpr std::size_t kFreeFrame = 0x18;
inline constexpr std::size_t kReadRow = 0x2C;

// sx11.dll: the system record that X11_InitSystem fills.
inline constexpr std::size_t kSystemRecord = 36;
inline constexpr std::size_t kSystemBoard = 4;

// sx11.dll: a buffer record that X11_AllocBuffer fills, with pointers into the library.
inline constexpr std::size_t kBufferRecord = 520;
inline constexpr std::size_t kBufferIdentifier = 0;
inline constexpr std::size_t kBufferImageInfo = 8;
inline constexpr std::size_t kBufferPixels = 12;

// sx11.dll: the image information that a buffer record points to. It holds no pointers, so these
// are its offsets in every program.
inline constexpr std::size_t kImageInfo = 16;
inline constexpr std::size_t kImageWidth = 4;          ///< 32 bits, written by the caller
inline constexpr std::size_t kImageHeight = 8;         ///< 32 bits, written by the caller
inline constexpr std::size_t kImageBitsPerPixel = 14;  ///< 16 bits

// sx11.dll: the mode record, 44 words of 32 bits in every program, and the words that we know.
inline constexpr std::size_t kModeWords = 44;
inline constexpr std::size_t kModeSizeCode = 0;
inline constexpr std::size_t kModeInput = 3;
inline constexpr std::size_t kModeWidth = 5;
inline constexpr std::size_t kModeSecondWidth = 6;
inline constexpr std::size_t kModeHeight = 9;
inline constexpr std::size_t kModeFirstLevel = 12;  ///< brightness, then contrast, saturation twice
inline constexpr std::size_t kModeLastLevel = 16;   ///< and hue

}  // namespace vendor
