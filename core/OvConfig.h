#pragma once

#include <set>
#include <string>

#include "core/OvArg.h"
#include "core/OvArgumentBuilder.h"
#include "core/OvConfigBase.h"

using OvConfigSection = OvConfigSectionBase<OvArg>;

/// Typed parameters that are read from and written to keyword files, in the client's build.
/// The variables behind the parameters must outlive it. Not thread-safe.
class OvConfig : public OvConfigBase<OvArg> {
public:
  explicit OvConfig(const char* baseDirectory = nullptr, bool noBlankLinesBetweenParams = false);

  /// Appends a copy of `param` to the section, which is made when there is none. Always true.
  bool addParam(const OvArg& param, const char* sectionName = "");

  /// Appends a comment for written files; an empty one gives an empty line.
  bool addComment(const char* comment, const char* sectionName = "");

  /// Sets every parameter that the builder's extra text names. One that refuses keeps its value,
  /// and makes the result false.
  bool parseArgument(OvArgumentBuilder* arguments);

  /// Reads the file, then runs the parsed-file callbacks and `onFileParsed`. False when any of it
  /// failed; the first failure is the end unless `continueOnError` is set.
  bool parseFile(const char* fileName, bool continueOnError = false,
                 bool noMessageWhenMissing = false);

  /// Writes every parameter with its description, bar those named in `alreadyWritten`, to which it
  /// adds the names it writes. False when the file cannot be opened or written.
  bool writeFile(const char* fileName, bool append = false,
                 std::set<std::string>* alreadyWritten = nullptr) const;

  /// "UltraTerse" to "UltraVerbose" for 0 to 4, else "Unknown".
  static const char* getLevelText(int level);

private:
  OvRetFunctor1C<bool, OvConfig, OvArgumentBuilder*> parseFunctor_{this, &OvConfig::parseArgument};
};
