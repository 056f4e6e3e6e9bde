#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "core/OvConfigBase.h"
#include "server/library/OvArgumentBuilder.h"
#include "server/library/OvArgumentParser.h"
#include "server/library/OvConfigArg.h"
#include "server/library/OvPriority.h"

using OvConfigSection = OvConfigSectionBase<OvConfigArg>;

/// Typed parameters that are read from and written to keyword files, in the server's build.
/// The variables behind the parameters must outlive it. Not thread-safe.
///
/// An error buffer, where one is given, gets a text for the user on why a value was refused.
class OvConfig : public OvConfigBase<OvConfigArg> {
public:
  /// With `ignoreBounds`, numbers outside a parameter's range are accepted.
  explicit OvConfig(const char* baseDirectory = nullptr, bool noBlankLinesBetweenParams = false,
                    bool ignoreBounds = false);

  /// Appends a copy of `param` to the section, which is made when there is none. Always true.
  bool addParam(const OvConfigArg& param, const char* sectionName = "",
                int priority = OvPriority::Normal);

  /// Sets every parameter that the builder's extra text names. One that refuses keeps its value,
  /// and makes the result false.
  bool parseArgument(OvArgumentBuilder* arguments, char* errorBuffer = nullptr,
                     std::size_t errorBufferSize = 0);

  /// Reads the file and applies the argument parser. Only when both succeed do the parsed-file
  /// callbacks and `onFileParsed` run. The error text is about the last keyword line that was read.
  bool parseFile(const char* fileName, bool continueOnError = false,
                 bool noMessageWhenMissing = false, char* errorBuffer = nullptr,
                 std::size_t errorBufferSize = 0);

  /// Applies and removes each "-keyword value" or "keyword value" that names a parameter. The
  /// first refused value is the end, whatever `continueOnError` says.
  bool parseArgumentParser(OvArgumentParser* arguments, bool continueOnError = false,
                           char* errorBuffer = nullptr, std::size_t errorBufferSize = 0);

  /// Borrows arguments that `parseFile` applies over the file's values; null for none.
  void setArgumentParser(OvArgumentParser* arguments) { argumentParser_ = arguments; }

  /// As given to the latest `parseFile`.
  const char* getLastFileName() const { return lastFileName_.c_str(); }

  /// Writes each parameter name once, with its description, bar those in `alreadyWritten`, to which
  /// it adds the names it writes. False when the file cannot be opened or written.
  bool writeFile(const char* fileName, bool append = false,
                 std::set<std::string>* alreadyWritten = nullptr,
                 bool writePriorities = false) const;

private:
  static constexpr std::size_t kErrorTextSize = 1024;

  /// `argument`, without its dash if need be, when it names a parameter.
  std::optional<std::string> keywordOf(const char* argument);

  const bool ignoreBounds_;
  OvArgumentParser* argumentParser_ = nullptr;
  std::string lastFileName_;
  std::array<char, kErrorTextSize> errorText_{};
  OvRetFunctor3C<bool, OvConfig, OvArgumentBuilder*, char*, std::size_t> parseFunctor_{
      this, &OvConfig::parseArgument, nullptr, errorText_.data(), errorText_.size()};
};
