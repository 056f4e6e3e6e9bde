#include "core/Format.h"

#include <algorithm>
#include <cstdio>

std::string formatText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);

  std::string text(std::max(length, 0), '\0');
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return text;
}

std::string formatMessage(const char* format, va_list arguments) {
  char message[kMessageSize] = "";
  std::vsnprintf(message, sizeof message, format, arguments);
  return message;
}

void copyText(char* buffer, std::size_t bufferSize, std::string_view text) {
  if (buffer != nullptr && bufferSize > 0) {
    buffer[text.copy(buffer, bufferSize - 1)] = '\0';
  }
}
