#pragma once

#include <cstdio>

/// The stand-ins are strict, so that a driver's mistake shows. Returns `holds`, and complains on
/// standard error when it is false.
inline bool require(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "Stand-in board: %s\n", rule);
  }
  return holds;
}
