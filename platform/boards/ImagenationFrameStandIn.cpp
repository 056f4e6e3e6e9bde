// The stand-in for frame_32.dll.

#include "platform/boards/ImagenationStandIn.h"

namespace {

void BOARD_CALL freeFrame(BoardSlot handle) {
  delete StandInFrame::of(handle);
}

void BOARD_CALL readRow(BoardSlot handle, void* destination, int row) {
  const StandInFrame* frame = StandInFrame::of(handle);
  if (frame != nullptr && require(frame->grabbed != nullptr && destination != nullptr && row >= 0 &&
                                      row < frame->height,
                                  "only the rows of a grabbed frame can be read")) {
    frame->grabbed->storeRowAsBgr(row, static_cast<unsigned char*>(destination),
                                  kImagenationBytesPerPixel);
  }
}

}  // namespace

BOARD_EXPORT std::int16_t BOARD_CALL OpenLibrary(void* table, std::int16_t tableSize) {
  return fillTable(table, tableSize, vendor::kFrameTable,
                   {{vendor::kFreeFrame, freeFrame}, {vendor::kReadRow, readRow}});
}

BOARD_EXPORT void BOARD_CALL CloseLibrary(void* table) {
  require(table != nullptr, "CloseLibrary takes the library's table");
}
