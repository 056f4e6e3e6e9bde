#pragma once

#include "platform/win32/Types.h"

using HMODULE = struct LoadedLibrary*;
using FARPROC = std::intptr_t (*)();

extern "C" {

/// Loads the shared object of exactly that name, ".dll" included, from the dynamic loader's search
/// path (LD_LIBRARY_PATH). Null when there is none.
HMODULE LoadLibraryA(const char* fileName);

FARPROC GetProcAddress(HMODULE library, const char* name);
BOOL FreeLibrary(HMODULE library);

}  // extern "C"
