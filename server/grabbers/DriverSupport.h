#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/Win32.h"

/// The export `name` of a loaded library, or null.
template <typename Function>
Function* findEntryPoint(HMODULE library, const char* name) {
  // The one function type that may be cast to any other without a warning.
  using AnyFunction = void (*)();
  return reinterpret_cast<Function*>(reinterpret_cast<AnyFunction>(GetProcAddress(library, name)));
}

/// The names in a driver's table of picture parameters.
template <typename Parameter, std::size_t Count>
std::vector<const char*> namesOf(const Parameter (&parameters)[Count]) {
  std::vector<const char*> names;
  for (const Parameter& parameter : parameters) {
    names.push_back(parameter.name);
  }
  return names;
}

/// The row of such a table that has this name, or null.
template <typename Parameter, std::size_t Count>
const Parameter* findParameter(const Parameter (&parameters)[Count], const char* name) {
  for (const Parameter& parameter : parameters) {
    if (std::strcmp(parameter.name, name) == 0) {
      return &parameter;
    }
  }
  return nullptr;
}
