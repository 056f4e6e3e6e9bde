#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/boards/BoardApi.h"

// The SX11 board's library, sx11.dll, as far as we use it. Its calls give 0 on success.

struct Sx11System {
  BoardSlot reserved0;
  BoardSlot board;  ///< what X11_GetHFG asks for
  BoardSlot reserved1[7];
};
static_assert(sizeof(Sx11System) == boardBytes(36));
static_assert(offsetof(Sx11System, board) == boardBytes(4));

using Sx11Mode = std::array<std::uint32_t, 44>;
static_assert(sizeof(Sx11Mode) == 176);

/// The words of an Sx11Mode whose meaning is known.
enum Sx11ModeWord : std::size_t {
  Sx11SizeCode = 0,
  Sx11Input = 3,
  Sx11Width = 5,
  Sx11SecondWidth = 6,
  Sx11Height = 9,
  Sx11Brightness = 12,
  Sx11Contrast = 13,
  Sx11Saturation = 14,
  Sx11SecondSaturation = 15,
  Sx11Hue = 16,
};

struct Sx11ImageInfo {
  std::uint32_t reserved0;
  std::int32_t width;   ///< written by the caller
  std::int32_t height;  ///< written by the caller
  std::uint16_t reserved1;
  std::uint16_t bitsPerPixel;
};
static_assert(offsetof(Sx11ImageInfo, width) == 4);
static_assert(offsetof(Sx11ImageInfo, height) == 8);
static_assert(offsetof(Sx11ImageInfo, bitsPerPixel) == 14);

/// The library owns what the pointers point to.
struct Sx11Buffer {
  BoardSlot identifier;
  BoardSlot reserved0;
  Sx11ImageInfo* imageInfo;
  unsigned char* pixels;  ///< B, G, R, the bottom row first
  BoardSlot reserved1[126];
};
static_assert(sizeof(Sx11Buffer) == boardBytes(520));
static_assert(offsetof(Sx11Buffer, imageInfo) == boardBytes(8));
static_assert(offsetof(Sx11Buffer, pixels) == boardBytes(12));

// Each is exported as "X11_" and the rest of its name.
using Sx11InitSystem = int BOARD_CALL(Sx11System* system);
using Sx11GetHFG = int BOARD_CALL(BoardSlot* boardHandle, BoardSlot board);
using Sx11AllocBuffer = int BOARD_CALL(Sx11Mode* mode, Sx11Buffer* buffer, int count);
using Sx11SetMode = int BOARD_CALL(BoardSlot boardHandle, Sx11Mode* mode);
using Sx11Acquire = int BOARD_CALL(BoardSlot boardHandle, BoardSlot bufferIdentifier, float timeout,
                                   std::uint32_t* status);
using Sx11CloseSystem = void BOARD_CALL();
