#pragma once

#include <string>
#include <vector>

#include "server/library/OvArgumentBuilder.h"

/// A view of a program's arguments, from which those that were understood are removed. It edits
/// what it was made over, which must outlive it. Not thread-safe.
class OvArgumentParser {
public:
  /// Where a program may keep default arguments. The library lists these and does not read them.
  struct DefaultPlace {
    std::string name;
    bool isFile;  ///< else an environment variable
  };

  OvArgumentParser(int* argc, char** argv) : argc_(argc), argv_(argv) {}
  explicit OvArgumentParser(OvArgumentBuilder* builder) : builder_(builder) {}

  unsigned int getArgCount() const;

  /// Null when there is no such argument.
  const char* getArg(unsigned int index) const;

  /// A bad index is logged and changes nothing.
  void removeArg(unsigned int index);

  /// One list for the process, in the order of adding. Add to it during start-up.
  static void addDefaultsFile(const char* name);
  static void addDefaultsEnvVar(const char* name);
  static const std::vector<DefaultPlace>& getDefaultPlaces();

private:
  OvArgumentBuilder* builder_ = nullptr;
  int* argc_ = nullptr;
  char** argv_ = nullptr;
};
