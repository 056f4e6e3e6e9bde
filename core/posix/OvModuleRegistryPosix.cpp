#include <dlfcn.h>

#include "core/OvLog.h"
#include "core/OvModuleRegistry.h"

const char* const OvModuleRegistry::kSuffix = ".so";

int OvModuleRegistry::load(const char* name, OvRobot* robot, void* argument, bool quiet) {
  const std::string fileName = fileNameOf(name);
  if (modules().count(fileName) != 0) {
    return StatusAlreadyLoaded;
  }

  void* const library = dlopen(fileName.c_str(), RTLD_GLOBAL | RTLD_NOW);
  if (library == nullptr) {
    if (!quiet) {
      OvLog::log(OvLog::Terse, "Failure to load module '%s': %s", fileName.c_str(), dlerror());
    }
    return StatusLoadFailed;
  }

  using InitFunction = bool (*)(OvRobot*, void*);
  const auto initModule = reinterpret_cast<InitFunction>(dlsym(library, "orvoInitModule"));
  if (initModule == nullptr) {
    if (!quiet) {
      OvLog::log(OvLog::Terse, "No module initializer for %s.", name);
    }
  } else if (!initModule(robot, argument)) {
    if (!quiet) {
      OvLog::log(OvLog::Terse, "Module '%s' failed its init sequence", fileName.c_str());
    }
    closeLibrary(library);
    return StatusEntryPointFailed;
  }
  modules()[fileName] = library;
  return StatusSuccess;
}

int OvModuleRegistry::reload(const char* name, OvRobot* robot, void* argument, bool quiet) {
  close(name, quiet);
  return load(name, robot, argument, quiet);
}

OvModuleRegistry::ExitFunction OvModuleRegistry::findExitFunction(void* library,
                                                                  const char* symbol) {
  return reinterpret_cast<ExitFunction>(dlsym(library, symbol));
}

void OvModuleRegistry::closeLibrary(void* library) {
  dlclose(library);
}
