/*
 * Keeps the handles of loaded libraries in one map under their file names and takes them down
 * again. `close` removes the entry, runs the library's exit function and then unloads the library;
 * `closeAll` repeats this until the map is empty.
 */
#include "core/OvModuleRegistry.h"

#include "core/Immortal.h"
#include "core/OvLog.h"

std::map<std::string, void*>& OvModuleRegistry::modules() {
  struct Modules : std::map<std::string, void*> {};
  return immortal<Modules>();
}

std::string OvModuleRegistry::fileNameOf(const char* name) {
  const std::string fileName = name;
  return fileName.find(kSuffix) != std::string::npos ? fileName : fileName + kSuffix;
}

int OvModuleRegistry::close(const char* name, bool quiet) {
  const std::string fileName = fileNameOf(name);
  // Taken out first, so the module is forgotten whatever happens below, and the loop in `closeAll`
  // is sure to end.
  const auto module = modules().extract(fileName);
  if (module.empty()) {
    OvLog::log(OvLog::Terse, "Module '%s' could not be found to be closed.", name);
    return StatusNotLoaded;
  }

  const ExitFunction exitModule = findExitFunction(module.mapped(), "orvoExitModule");
  if (exitModule == nullptr) {
    if (!quiet) {
      OvLog::log(OvLog::Verbose, "Failure to find module exit function for '%s'", fileName.c_str());
    }
    return StatusSuccess;
  }

  const bool exited = exitModule();
  if (!exited && !quiet) {
    OvLog::log(OvLog::Terse, "Module '%s' failed its exit sequence", name);
  }
  // Must follow the exit function, whose code lies in this library. A failed exit unloads it too.
  closeLibrary(module.mapped());
  return exited ? StatusSuccess : StatusEntryPointFailed;
}

void OvModuleRegistry::closeAll() {
  while (!modules().empty()) {
    const std::string fileName = modules().begin()->first;
    close(fileName.c_str());
  }
}
