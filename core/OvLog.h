#pragma once

#include "core/Format.h"

/// The process-wide logger. Any thread may log; lines are written whole and never interleave.
/// Until `init` is called, messages up to Normal go to standard output.
class OvLog {
public:
  enum LogType : int {
    StdOut,
    StdErr,
    File,
    Pellrin,  ///< a callback; as none can be installed, only the also-print copy is written
    NoOutput,
  };

  enum LogLevel : int {
    Terse,    ///< failures, and what must always appear
    Normal,   ///< ordinary progress
    Verbose,  ///< detail
  };

  /// Writes one line, cut to kMessageSize, unless `level` is above the configured one.
  static void log(LogLevel level, const char* format, ...) ORVO_PRINTF(2, 3);

  /// Like `log`, without the logger's mutex and without flushing: for the mutex class itself.
  static void logUnlocked(LogLevel level, const char* format, ...) ORVO_PRINTF(2, 3);

  /// Like `log`, for a text that must not be taken as a format.
  static void logString(LogLevel level, const char* text);

  /// Chooses the output and prints the new settings on standard output. `alsoPrint` copies every
  /// line there too. False when the file cannot be created; standard output then takes its place.
  static bool init(LogType type, LogLevel level, const char* fileName = nullptr,
                   bool logTime = false, bool alsoPrint = false);

  /// Closes the log file, if there is one. Later lines go to standard output.
  static void closeFile();
};
