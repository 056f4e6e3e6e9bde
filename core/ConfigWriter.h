#pragma once

#include <cstdio>
#include <set>
#include <string>

#include "core/OvArgBase.h"

/// The layout of a written configuration file, which OvFileParser reads back:
///
///     ; Section
///     ;  The section's comment
///     speed 5                  ; range [0, 10],  The description, which wraps so that
///                              ; lines stay within 79 characters
class ConfigWriter {
public:
  /// `alreadyWritten` is borrowed and may be null. It holds the names of the parameters to leave
  /// out, and gets the name of each one that is written.
  ConfigWriter(bool blankLinesBetweenParams, std::set<std::string>* alreadyWritten);
  ~ConfigWriter();
  ConfigWriter(const ConfigWriter&) = delete;
  ConfigWriter& operator=(const ConfigWriter&) = delete;

  /// False, and logged, on failure. Nothing else may be called then.
  [[nodiscard]] bool open(const std::string& path, bool append);

  void beginSection(const char* name, const char* comment);

  /// `note`, unless empty, gets a comment line of its own below the description.
  void writeParam(const OvArgBase& param, const std::string& note);

  /// False, and logged, unless all of it has reached the file.
  [[nodiscard]] bool close();

private:
  bool isRepeat(const OvArgBase& param);
  void writeFunctorParam(const OvArgBase& param);
  void writeDescribed(const std::string& start, const std::string& prefix, const char* description,
                      const std::string& note);
  void writeCommentBlock(const char* comment);
  void writeWrapped(std::string line, const std::string& prefix, const char* text);
  void writeLine(const std::string& line);

  const bool blankLinesBetweenParams_;
  std::set<std::string>* const alreadyWritten_;
  std::string path_;
  FILE* file_ = nullptr;
  bool isFirstSection_ = true;
};
