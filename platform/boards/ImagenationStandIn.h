#pragma once

#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/boards/ImagenationApi.h"
#include "platform/boards/StandIn.h"
#include "platform/boards/StandInCamera.h"
#include "platform/boards/VendorLayout.h"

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

/// An entry point and the offset of its slot in the library's table.
struct TableEntry {
  template <typename Function>
  TableEntry(std::size_t entryOffset, Function* entryFunction)
      : offset(boardBytes(entryOffset)), function(reinterpret_cast<void (*)()>(entryFunction)) {}

  std::size_t offset;
  void (*function)();
};

/// The body of "OpenLibrary": `tableSize` and the slots are the library's, whatever the caller
/// thinks they are.
inline std::int16_t fillTable(void* table, std::int16_t tableSize, std::size_t librarysTableSize,
                              std::initializer_list<TableEntry> entries) {
  const std::size_t bytes = boardBytes(librarysTableSize);
  if (!require(table != nullptr && tableSize >= 0 && static_cast<std::size_t>(tableSize) == bytes,
               "OpenLibrary takes the library's own table and its size")) {
    return 0;
  }
  std::memset(table, 0, bytes);
  for (const TableEntry& entry : entries) {
    vendor::store(table, entry.offset, entry.function);
  }
  return 1;
}
