#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "bench/Table.h"

/// What a process holds at one moment.
struct Usage {
  static Usage of(pid_t process);

  int descriptors = 0;
  int threads = 0;
  double residentMb = 0;
  std::chrono::nanoseconds processorTime{};  ///< since its start, of all its threads
};

/// The row for a process that must not grow once it is warm.
Table::Row growthRow(const std::string& what, const Usage& warm, const Usage& last);
