#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

/// Has the compiler check the arguments of a printf-style function. Both positions count from 1,
/// and a member function's `this` is position 1.
#define ORVO_PRINTF(formatPosition, firstArgumentPosition) \
  __attribute__((format(ORVO_PRINTF_DIALECT, formatPosition, firstArgumentPosition)))

#ifdef __MINGW32__
#define ORVO_PRINTF_DIALECT gnu_printf
#else
#define ORVO_PRINTF_DIALECT printf
#endif

/// The room for a formatted message, its terminator included.
inline constexpr std::size_t kMessageSize = 2048;

/// The formatted text, however long.
std::string formatText(const char* format, ...) ORVO_PRINTF(1, 2);

/// The formatted text, cut to what a buffer of kMessageSize bytes holds.
std::string formatMessage(const char* format, va_list arguments) ORVO_PRINTF(1, 0);

/// Copies as much of `text` as fits and terminates it. A null or empty buffer is left alone.
void copyText(char* buffer, std::size_t bufferSize, std::string_view text);

/// The empty text in place of null.
inline const char* orEmpty(const char* text) {
  return text != nullptr ? text : "";
}
