#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/boards/BoardApi.h"

// The PXC200 board's two libraries, as far as we use them. Each exports only "OpenLibrary", which
// fills a table of entry points, and "CloseLibrary". A handle of 0 means failure.

/// 0 on failure.
using ImagenationOpenLibrary = std::int16_t BOARD_CALL(void* table, std::int16_t tableSize);
using ImagenationCloseLibrary = void BOARD_CALL(void* table);

inline constexpr int kImagenationAnyBoard = -1;

/// The pixel type of four bytes: B, G, R and one that is unused.
inline constexpr std::uint16_t kImagenationPixelType = 0x620;
inline constexpr int kImagenationBytesPerPixel = 4;

/// Filled by pxc2_95.dll or pxc_nt.dll.
struct ImagenationGrabberTable {
  using SetExtent = void(BOARD_CALL*)(BoardSlot grabber, std::int16_t pixels);
  using SetLevel = void(BOARD_CALL*)(BoardSlot grabber, float level, int flags);
  using GetLevel = float(BOARD_CALL*)(BoardSlot grabber);

  void* module;  ///< the library's own handle, stored by the caller
  BoardSlot reserved0;
  BoardSlot(BOARD_CALL* allocateGrabber)(int board);
  void(BOARD_CALL* freeGrabber)(BoardSlot grabber);
  BoardSlot reserved1[9];
  void(BOARD_CALL* grab)(BoardSlot grabber, BoardSlot frame, int flags);
  BoardSlot reserved2[5];
  BoardSlot(BOARD_CALL* allocateFrame)(std::int16_t width, std::int16_t height,
                                       std::uint16_t pixelType);
  BoardSlot reserved3[4];
  std::int16_t(BOARD_CALL* getVideoType)(BoardSlot grabber);
  SetExtent setResolutionWidth;
  SetExtent setResolutionHeight;
  SetExtent setWindowWidth;
  SetExtent setWindowHeight;
  SetExtent setWindowLeft;
  SetExtent setWindowTop;
  BoardSlot reserved4[11];
  void(BOARD_CALL* selectInput)(BoardSlot grabber, std::int16_t channel, int flags);
  BoardSlot reserved5;
  SetLevel setContrast;
  SetLevel setBrightness;
  GetLevel getContrast;
  GetLevel getBrightness;
  BoardSlot reserved6;
  SetLevel setSaturation;
  BoardSlot reserved7;
  GetLevel getSaturation;
  BoardSlot reserved8[26];
};
static_assert(sizeof(ImagenationGrabberTable) == boardBytes(312));
static_assert(offsetof(ImagenationGrabberTable, allocateGrabber) == boardBytes(0x08));
static_assert(offsetof(ImagenationGrabberTable, freeGrabber) == boardBytes(0x0C));
static_assert(offsetof(ImagenationGrabberTable, grab) == boardBytes(0x34));
static_assert(offsetof(ImagenationGrabberTable, allocateFrame) == boardBytes(0x4C));
static_assert(offsetof(ImagenationGrabberTable, getVideoType) == boardBytes(0x60));
static_assert(offsetof(ImagenationGrabberTable, setResolutionWidth) == boardBytes(0x64));
static_assert(offsetof(ImagenationGrabberTable, setResolutionHeight) == boardBytes(0x68));
static_assert(offsetof(ImagenationGrabberTable, setWindowWidth) == boardBytes(0x6C));
static_assert(offsetof(ImagenationGrabberTable, setWindowHeight) == boardBytes(0x70));
static_assert(offsetof(ImagenationGrabberTable, setWindowLeft) == boardBytes(0x74));
static_assert(offsetof(ImagenationGrabberTable, setWindowTop) == boardBytes(0x78));
static_assert(offsetof(ImagenationGrabberTable, selectInput) == boardBytes(0xA8));
static_assert(offsetof(ImagenationGrabberTable, setContrast) == boardBytes(0xB0));
static_assert(offsetof(ImagenationGrabberTable, setBrightness) == boardBytes(0xB4));
static_assert(offsetof(ImagenationGrabberTable, getContrast) == boardBytes(0xB8));
static_assert(offsetof(ImagenationGrabberTable, getBrightness) == boardBytes(0xBC));
static_assert(offsetof(ImagenationGrabberTable, setSaturation) == boardBytes(0xC4));
static_assert(offsetof(ImagenationGrabberTable, getSaturation) == boardBytes(0xCC));

/// Filled by frame_32.dll.
struct ImagenationFrameTable {
  void* module;  ///< the library's own handle, stored by the caller
  BoardSlot reserved0[5];
  void(BOARD_CALL* freeFrame)(BoardSlot frame);
  BoardSlot reserved1[4];
  /// Row 0 is the top one.
  void(BOARD_CALL* readRow)(BoardSlot frame, void* destination, int row);
  BoardSlot reserved2[14];
};
static_assert(sizeof(ImagenationFrameTable) == boardBytes(104));
static_assert(offsetof(ImagenationFrameTable, freeFrame) == boardBytes(0x18));
static_assert(offsetof(ImagenationFrameTable, readRow) == boardBytes(0x2C));
