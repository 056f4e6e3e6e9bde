#pragma once

#include <cstdio>
#include <list>
#include <string>

#include "core/Format.h"
#include "core/OvFunctor.h"

/// Helpers for time, texts, paths and files. They keep no state, so any thread may call them.
/// Both '/' and '\' count as path separators everywhere.
class OvUtil {
public:
  static constexpr const char* SerialPort1 = "/dev/ttyS0";
  static constexpr const char* SerialPort2 = "/dev/ttyS1";
  static constexpr const char* SerialPort3 = "/dev/ttyS2";
  static constexpr const char* SerialPort4 = "/dev/ttyS3";

  enum RegistryRoot : int {
    RegistryClassesRoot,
    RegistryCurrentConfig,
    RegistryCurrentUser,
    RegistryLocalMachine,
    RegistryUsers,
  };

  /// The client's build sleeps 10 ms less than asked whenever more than 10 ms are asked; the
  /// server's sleeps as asked.
  static void sleep(unsigned int milliseconds);

  /// A millisecond clock that wraps every million seconds. Client's build only.
  static int getTime();

  /// Appends the words of `text` to `words`.
  static void splitWords(const std::string& text, std::list<std::string>& words);

  /// The size of a regular file in bytes, else -1.
  static long long sizeOfFile(const std::string& path);

  static bool isFileReadable(const char* path);

  /// The first line, at most 1024 characters of it; empty when the file cannot be read.
  static std::string firstLineOfFile(const char* path);

  /// The text after the last separator. False, and the whole path, when there is none.
  static bool fileNamePart(const std::string& path, std::string& fileName);

  /// The text before the last run of separators, empty when there is none. False for an empty path.
  static bool directoryPart(const std::string& path, std::string& directory);

  /// Appends the build's separator ('/', or '\' in the server's) unless `path` ends in one.
  static void ensureTrailingSlash(std::string& path);

  static void toNativeSlashes(std::string& path);
  static void toBackslashes(std::string& path);
  static void toForwardSlashes(std::string& path);

  /// Copies `source` without one pair of enclosing double quotes. False, with a log line and
  /// `destination` untouched, unless all of `source` would fit.
  static bool stripQuotes(char* destination, const char* source, unsigned int destinationLength);

  /// Copies what fits, with a backslash before every blank, and terminates it.
  static void backslashSpaces(char* destination, const char* source,
                              unsigned int destinationLength);

  /// Copies what fits in lower case and terminates it. In the client's build `length` is the size
  /// of `destination`; in the server's it counts characters, and the terminator needs one more.
  static void lowerCaseCopy(char* destination, const char* source, unsigned int length);

  /// Negative, zero or positive, as strcmp.
  static int compareStrings(const char* a, const char* b);
  static int compareStrings(const std::string& a, const char* b);
  static int compareStrings(const char* a, const std::string& b);
  static int compareStrings(const std::string& a, const std::string& b);

  static int compareStringsNoCase(const char* a, const char* b);
  static int compareStringsNoCase(const std::string& a, const char* b);
  static int compareStringsNoCase(const char* a, const std::string& b);
  static int compareStringsNoCase(const std::string& a, const std::string& b);

  static const char* boolText(bool value) { return value ? "true" : "false"; }

  /// Hands the formatted text, cut to kMessageSize, to `functor`.
  static void formatToFunctor(OvFunctor1<const char*>* functor, const char* format, ...)
      ORVO_PRINTF(2, 3);

  /// Writes `text` as it stands.
  static void printToFile(const char* text, FILE* stream);

  /// Reads a text value of the Windows registry; `root` is a RegistryRoot. False when there is no
  /// such value or it does not fit, and always in the client's build.
  static bool getStringFromRegistry(int root, const char* key, const char* valueName, char* dst,
                                    int dstLen);

  /// Deletes what the pointers of a range point to. The caller clears the container.
  template <typename Iterator>
  static void deleteAll(Iterator first, Iterator last) {
    for (; first != last; ++first) {
      delete *first;
    }
  }

  /// The same for the values of a map.
  template <typename Iterator>
  static void deleteAllSeconds(Iterator first, Iterator last) {
    for (; first != last; ++first) {
      delete first->second;
    }
  }

private:
  /// What the builds' `ensureTrailingSlash` and `lowerCaseCopy` have in common.
  static void ensureSeparator(std::string& path, char separator);
  static void copyInLowerCase(char* destination, const char* source, std::size_t characters);
};
