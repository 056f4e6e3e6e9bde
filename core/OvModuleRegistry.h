#pragma once

#include <map>
#include <string>

class OvRobot;

/// Loads shared libraries as modules. A module may export, with C linkage,
///
///     bool orvoInitModule(OvRobot* robot, void* argument);  // false refuses the module
///     bool orvoExitModule();
///
/// A name gets the platform's suffix unless it contains it. The server's build only closes.
/// Not thread-safe: for the main thread.
class OvModuleRegistry {
public:
  enum Status : int {
    StatusSuccess = 0,
    StatusAlreadyLoaded = 1,
    StatusLoadFailed = 2,
    StatusEntryPointFailed = 4,
    StatusNotLoaded = 6,
  };

  static int load(const char* name, OvRobot* robot, void* argument = nullptr, bool quiet = false);
  static int reload(const char* name, OvRobot* robot, void* argument = nullptr, bool quiet = false);

  /// A module without an exit function is forgotten but stays mapped.
  static int close(const char* name, bool quiet = false);

  static void closeAll();

private:
  using ExitFunction = bool (*)();

  /// The libraries' handles by file name.
  static std::map<std::string, void*>& modules();
  static std::string fileNameOf(const char* name);

  // The platform's part.
  static const char* const kSuffix;
  static ExitFunction findExitFunction(void* library, const char* symbol);
  static void closeLibrary(void* library);
};
