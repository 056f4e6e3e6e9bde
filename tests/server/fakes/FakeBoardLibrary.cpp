// Built under each vendor's file name (LIBRARY_NAME), and with INCOMPLETE as a library that lacks
// an export which each driver needs.

#include "platform/boards/BoardApi.h"
#include "tests/server/fakes/FakeBoardCalls.h"

namespace {
using Word = FakeBoardCalls::Word;
FakeBoardCalls* board = nullptr;
}  // namespace

BOARD_EXPORT void sendCallsTo(FakeBoardCalls* receiver) {
  board = receiver;
}

BOARD_EXPORT int BOARD_CALL X11_InitSystem(Word* system) {
  return board->initSystem(system);
}

BOARD_EXPORT int BOARD_CALL X11_GetHFG(Word* handle, Word which) {
  return board->getHFG(handle, which);
}

BOARD_EXPORT int BOARD_CALL X11_AllocBuffer(std::uint32_t* mode, Word* buffer, int count) {
  return board->allocBuffer(mode, buffer, count);
}

BOARD_EXPORT int BOARD_CALL X11_SetMode(Word handle, std::uint32_t* mode) {
  return board->setMode(handle, mode);
}

BOARD_EXPORT int BOARD_CALL X11_Acquire(Word handle, Word buffer, float timeout,
                                        std::uint32_t* status) {
  *status = 1;
  return board->acquire(handle, buffer, timeout);
}

BOARD_EXPORT void BOARD_CALL X11_CloseSystem() {
  board->closeSystem();
}

BOARD_EXPORT void X11_FreeBuffer() {}
BOARD_EXPORT void X11_StartAcquire() {}
BOARD_EXPORT void X11_StopAcquire() {}
BOARD_EXPORT void X11_GetStatus() {}
BOARD_EXPORT void X11_ResetStatus() {}
BOARD_EXPORT void X11_GetStatusEx() {}
BOARD_EXPORT void X11_ResetStatusEx() {}
BOARD_EXPORT void X11_GetImageSize() {}
BOARD_EXPORT void X11_WritePort() {}
BOARD_EXPORT void X11_ReadPort() {}
BOARD_EXPORT void X11_InterruptOn() {}
BOARD_EXPORT void X11_InterruptOff() {}
BOARD_EXPORT void X11_InterruptMask() {}
BOARD_EXPORT void X11_InterruptUnmask() {}

BOARD_EXPORT void BOARD_CALL CloseLibrary(Word* /*table*/) {
  board->closeLibrary(LIBRARY_NAME);
}

#ifndef INCOMPLETE
BOARD_EXPORT void X11_GetRC() {}

BOARD_EXPORT std::int16_t BOARD_CALL OpenLibrary(Word* table, std::int16_t size) {
  return board->openLibrary(LIBRARY_NAME, table, size) ? 1 : 0;
}
#endif
