/*
 * Formats each message into one stack buffer and writes it to the configured stream, with an
 * optional copy on standard output. `log`, `init` and `closeFile` hold one process-wide mutex
 * while they use the shared settings. `logUnlocked` reaches the same writer without that mutex,
 * for callers that already hold it or are the mutex class. A null stream stands for standard
 * output, so the logger works before `init` and after `closeFile`.
 */
#include "core/OvLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "core/Immortal.h"
#include "core/OvMutex.h"

namespace {

/// "Sat Dec 26 12:00:00 ": the text of ctime without the year.
constexpr std::size_t kTimeLength = 20;

// Apart from the settings, which a mutex that fails to initialise needs for its own message.
struct LogMutex : OvMutex {};

struct Settings {
  OvLog::LogType type = OvLog::StdOut;
  OvLog::LogLevel level = OvLog::Normal;
  FILE* stream = nullptr;  ///< null: standard output
  std::string fileName;    ///< not empty while `stream` is a file that the logger opened
  bool logTime = false;
  bool alsoPrint = false;
};

// A higher level means more detail: with Normal (1) configured, Terse (0) passes and Verbose (2)
// returns before any formatting is done.
ORVO_PRINTF(3, 0)
void writeLine(OvLog::LogLevel level, bool flush, const char* format, va_list arguments) {
  const auto& settings = immortal<Settings>();
  if (level > settings.level) {
    return;
  }

  char line[kMessageSize];
  std::size_t start = 0;
  if (settings.logTime) {
    const std::time_t now = std::time(nullptr);
    // The size counts the terminator, so 20 characters are kept, ending in the space before the
    // year. The message then starts at index 20, over that terminator.
    copyText(line, kTimeLength + 1, std::ctime(&now));
    start = kTimeLength;
  }
  // Leaves a terminated line even if vsnprintf fails before it writes anything.
  line[start] = '\0';
  std::vsnprintf(line + start, sizeof line - start, format, arguments);

  if (settings.type != OvLog::Pellrin && settings.type != OvLog::NoOutput) {
    FILE* const stream = settings.stream != nullptr ? settings.stream : stdout;
    std::fprintf(stream, "%s\n", line);
    if (flush) {
      std::fflush(stream);
    }
  }
  if (settings.alsoPrint) {
    std::printf("%s\n", line);
  }
}

// Only a file opened by `init` has a name here, so stdout and stderr are never closed. Clearing
// the name makes a second call do nothing.
void closeOwnFile(Settings& settings) {
  if (!settings.fileName.empty()) {
    std::fclose(settings.stream);
    settings.stream = nullptr;
    settings.fileName.clear();
  }
}

std::string describeType(const Settings& settings) {
  switch (settings.type) {
    case OvLog::StdOut:
      return " StdOut\t";
    case OvLog::StdErr:
      return " StdErr\t";
    case OvLog::File:
      return formatText(" File(%s)\t", settings.fileName.c_str());
    case OvLog::Pellrin:
      return " Pellrin\t";
    default:
      return " BadType\t";
  }
}

const char* describeLevel(OvLog::LogLevel level) {
  switch (level) {
    case OvLog::Terse:
      return " Terse\t";
    case OvLog::Normal:
      return " Normal\t";
    case OvLog::Verbose:
      return " Verbose\t";
    default:
      return " BadLevel\t";
  }
}

}  // namespace

// The mutex is held until the line is flushed, so code that runs under it must use `logUnlocked`
// instead.
void OvLog::log(LogLevel level, const char* format, ...) {
  std::lock_guard guard(immortal<LogMutex>());
  va_list arguments;
  va_start(arguments, format);
  writeLine(level, /*flush=*/true, format, arguments);
  va_end(arguments);
}

void OvLog::logUnlocked(LogLevel level, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  writeLine(level, /*flush=*/false, format, arguments);
  va_end(arguments);
}

void OvLog::logString(LogLevel level, const char* text) {
  log(level, "%s", text);
}

bool OvLog::init(LogType type, LogLevel level, const char* fileName, bool logTime, bool alsoPrint) {
  std::lock_guard guard(immortal<LogMutex>());
  auto& settings = immortal<Settings>();
  closeOwnFile(settings);

  if (type == StdOut) {
    settings.stream = stdout;
  } else if (type == StdErr) {
    settings.stream = stderr;
  } else if (type == File && fileName != nullptr) {
    // If this fails, `init` returns before the other settings change: the earlier type and level
    // stay in force, with a null stream.
    settings.stream = std::fopen(fileName, "w");
    if (settings.stream == nullptr) {
      // `log` would lock the mutex that this function already holds.
      logUnlocked(Terse, "OvLog::init: Could not open file %s for logging.", fileName);
      return false;
    }
    settings.fileName = fileName;
  }
  settings.type = type;
  settings.level = level;
  settings.logTime = logTime;
  settings.alsoPrint = alsoPrint;

  // Printed directly, so that it appears whatever type and level were just chosen.
  std::printf("OvLog::init: %s%s%s%s", describeType(settings).c_str(), describeLevel(level),
              logTime ? " Logging Time\t" : " Not logging time\t",
              alsoPrint ? " Also printing\n" : " Not also printing\n");
  return true;
}

void OvLog::closeFile() {
  std::lock_guard guard(immortal<LogMutex>());
  // The type stays File; the null stream alone redirects later lines.
  closeOwnFile(immortal<Settings>());
}
