#include "core/OvModuleRegistry.h"
#include "core/Platform.h"

const char* const OvModuleRegistry::kSuffix = ".dll";

OvModuleRegistry::ExitFunction OvModuleRegistry::findExitFunction(void* library,
                                                                  const char* symbol) {
  const FARPROC address = GetProcAddress(static_cast<HMODULE>(library), symbol);
  return reinterpret_cast<ExitFunction>(reinterpret_cast<void (*)()>(address));
}

void OvModuleRegistry::closeLibrary(void* library) {
  FreeLibrary(static_cast<HMODULE>(library));
}
