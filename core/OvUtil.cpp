#include "core/OvUtil.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "core/OvLog.h"

namespace {

constexpr const char* kSeparators = "/\\";
constexpr std::size_t kLongestFirstLine = 1024;

bool isSpace(char character) {
  return std::isspace(static_cast<unsigned char>(character)) != 0;
}

int lowerCaseOf(char character) {
  return std::tolower(static_cast<unsigned char>(character));
}

}  // namespace

void OvUtil::splitWords(const std::string& text, std::list<std::string>& words) {
  auto start = std::find_if_not(text.begin(), text.end(), isSpace);
  while (start != text.end()) {
    const auto end = std::find_if(start, text.end(), isSpace);
    words.emplace_back(start, end);
    start = std::find_if_not(end, text.end(), isSpace);
  }
}

long long OvUtil::sizeOfFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    std::perror("stat");
    return -1;
  }
  return S_ISREG(status.st_mode) ? status.st_size : -1;
}

bool OvUtil::isFileReadable(const char* path) {
  FILE* const file = std::fopen(path, "r");
  if (file == nullptr) {
    return false;
  }
  std::fclose(file);
  return true;
}

std::string OvUtil::firstLineOfFile(const char* path) {
  FILE* const file = std::fopen(path, "r");
  if (file == nullptr) {
    return "";
  }
  char start[kLongestFirstLine + 1];
  start[std::fread(start, 1, kLongestFirstLine, file)] = '\0';
  std::fclose(file);
  return {start, std::strcspn(start, "\r\n")};
}

bool OvUtil::fileNamePart(const std::string& path, std::string& fileName) {
  const std::size_t separator = path.find_last_of(kSeparators);
  const bool found = separator != std::string::npos;
  fileName = path.substr(found ? separator + 1 : 0);
  return found;
}

bool OvUtil::directoryPart(const std::string& path, std::string& directory) {
  const bool hasPath = !path.empty();
  const std::size_t separator = path.find_last_of(kSeparators);
  const std::size_t last =
      separator == std::string::npos ? separator : path.find_last_not_of(kSeparators, separator);
  directory = path.substr(0, last == std::string::npos ? 0 : last + 1);
  return hasPath;
}

void OvUtil::ensureSeparator(std::string& path, char separator) {
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) {
    path += separator;
  }
}

void OvUtil::toBackslashes(std::string& path) {
  std::replace(path.begin(), path.end(), '/', '\\');
}

void OvUtil::toForwardSlashes(std::string& path) {
  std::replace(path.begin(), path.end(), '\\', '/');
}

bool OvUtil::stripQuotes(char* destination, const char* source, unsigned int destinationLength) {
  std::string_view text = source;
  if (destinationLength < text.size() + 1) {
    OvLog::log(OvLog::Normal,
               "OvUtil::stripQuotes: destLen isn't long enough to fit copy its %u should be %zu",
               destinationLength, text.size() + 1);
    return false;
  }
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  // The two may be one buffer.
  std::memmove(destination, text.data(), text.size());
  destination[text.size()] = '\0';
  return true;
}

void OvUtil::backslashSpaces(char* destination, const char* source,
                             unsigned int destinationLength) {
  std::string escaped;
  for (const char character : std::string_view(source)) {
    const std::string piece = character == ' ' ? "\\ " : std::string(1, character);
    if (escaped.size() + piece.size() >= destinationLength) {
      break;
    }
    escaped += piece;
  }
  copyText(destination, destinationLength, escaped);
}

void OvUtil::copyInLowerCase(char* destination, const char* source, std::size_t characters) {
  std::size_t index = 0;
  for (; index < characters && source[index] != '\0'; ++index) {
    destination[index] = static_cast<char>(lowerCaseOf(source[index]));
  }
  destination[index] = '\0';
}

int OvUtil::compareStrings(const char* a, const char* b) {
  return std::strcmp(a, b);
}

int OvUtil::compareStrings(const std::string& a, const char* b) {
  return compareStrings(a.c_str(), b);
}

int OvUtil::compareStrings(const char* a, const std::string& b) {
  return compareStrings(a, b.c_str());
}

int OvUtil::compareStrings(const std::string& a, const std::string& b) {
  return compareStrings(a.c_str(), b.c_str());
}

int OvUtil::compareStringsNoCase(const char* a, const char* b) {
  while (*a != '\0' && lowerCaseOf(*a) == lowerCaseOf(*b)) {
    ++a;
    ++b;
  }
  return lowerCaseOf(*a) - lowerCaseOf(*b);
}

int OvUtil::compareStringsNoCase(const std::string& a, const char* b) {
  return compareStringsNoCase(a.c_str(), b);
}

int OvUtil::compareStringsNoCase(const char* a, const std::string& b) {
  return compareStringsNoCase(a, b.c_str());
}

int OvUtil::compareStringsNoCase(const std::string& a, const std::string& b) {
  return compareStringsNoCase(a.c_str(), b.c_str());
}

void OvUtil::formatToFunctor(OvFunctor1<const char*>* functor, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatMessage(format, arguments);
  va_end(arguments);
  functor->invoke(text.c_str());
}

void OvUtil::printToFile(const char* text, FILE* stream) {
  std::fputs(text, stream);
}
