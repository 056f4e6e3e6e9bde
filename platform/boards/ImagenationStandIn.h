#pragma once

#include <utility>

#include "platform/boards/ImagenationApi.h"
#include "platform/boards/StandIn.h"
#include "platform/boards/StandInCamera.h"

// What the stand-ins for the PXC200's grabber library and frame library share.

/// What a frame handle points to. The grabber library makes it, the frame library frees it.
struct StandInFrame {
  static constexpr BoardSlot kMark = 0x4652414D;

  StandInFrame(StandInCamera frameCamera, int frameWidth, int frameHeight)
      : camera(std::move(frameCamera)), width(frameWidth), height(frameHeight) {}

  /// Null, after a complaint, for a handle that is not a frame's.
  static StandInFrame* of(BoardSlot handle) {
    auto* frame = reinterpret_cast<StandInFrame*>(handle);
    return require(frame != nullptr && frame->mark == kMark, "this is no frame handle") ? frame
                                                                                        : nullptr;
  }

  BoardSlot mark = kMark;
  StandInCamera camera;
  int width;
  int height;
  const Picture* grabbed = nullptr;  ///< null until a grab has succeeded
};

/// The body of "OpenLibrary".
template <typename Table>
std::int16_t fillTable(void* table, std::int16_t tableSize, const Table& entries) {
  if (!require(table != nullptr && tableSize == sizeof(Table),
               "OpenLibrary takes the library's own table and its size")) {
    return 0;
  }
  *static_cast<Table*>(table) = entries;
  return 1;
}
