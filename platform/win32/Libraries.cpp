#include "platform/win32/Libraries.h"

#include <dlfcn.h>

// To dlopen and dlsym, null and the empty name mean the whole program; Windows refuses them.

HMODULE LoadLibraryA(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    return nullptr;
  }
  return static_cast<HMODULE>(dlopen(fileName, RTLD_NOW | RTLD_LOCAL));
}

FARPROC GetProcAddress(HMODULE library, const char* name) {
  return library != nullptr ? reinterpret_cast<FARPROC>(dlsym(library, name)) : nullptr;
}

BOOL FreeLibrary(HMODULE library) {
  return library != nullptr && dlclose(library) == 0;
}
