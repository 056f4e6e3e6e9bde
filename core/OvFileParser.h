#pragma once

#include <map>
#include <string>

#include "core/ConfigSeam.h"

/// Reads text line by line, and hands each line to the handler of its first word, the keyword.
/// Keywords match in any letter case, and a comment runs from ';' or '#' to the end of the line.
///
/// A handler gets the words after the keyword, and the keyword in lower case as the builder's extra
/// text. Handlers are borrowed. Not thread-safe.
class OvFileParser {
public:
  explicit OvFileParser(const char* baseDirectory = nullptr) { setBaseDirectory(baseDirectory); }

  /// False when the keyword has a handler already. The handler of the null keyword gets the lines
  /// that no other takes, their first word included; without one, such lines are passed over.
  bool addHandler(const char* keyword, LineHandler* handler);

  bool removeHandler(const char* keyword);

  /// Removes `handler` from every keyword, bar the null one. False when it had none.
  bool removeHandlerFunctor(const LineHandler* handler);

  /// Null, and logged, when there is none.
  LineHandler* getHandler(const char* keyword) const;

  /// Goes before relative file names as it stands: no separator is added.
  void setBaseDirectory(const char* directory);
  const char* getBaseDirectory() const { return baseDirectory_.c_str(); }

  /// The line handled last, counted from 1.
  int getLineNumber() const { return lineNumber_; }
  void resetLineNumber() { lineNumber_ = 0; }

  /// False when the line's handler refused it.
  bool parseLine(const char* line);

  /// False when the file cannot be read or a line was refused; the lines before it keep their
  /// effect. A line of more than 9999 characters counts as several.
  bool parseFile(const char* fileName, bool continueOnError = false,
                 bool noMessageWhenMissing = false);

  /// `fileName` when it starts with a separator, else `baseDirectory` and `fileName`.
  static std::string fullName(const std::string& baseDirectory, const char* fileName);

private:
  struct LessNoCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  bool handleKeywordLine(const std::string& line);
  bool parseLines(FILE* file, const std::string& path, bool continueOnError);

  int lineNumber_ = 0;
  std::string baseDirectory_;
  std::map<std::string, LineHandler*, LessNoCase> handlers_;
  LineHandler* unknownLineHandler_ = nullptr;
};
