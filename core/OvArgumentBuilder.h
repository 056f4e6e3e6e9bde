#pragma once

#include "core/Format.h"
#include "core/OvArgumentBuilderBase.h"

/// Turns text into a list of arguments, in the client's build.
class OvArgumentBuilder : public OvArgumentBuilderBase {
public:
  using OvArgumentBuilderBase::OvArgumentBuilderBase;

  /// Appends the words of the formatted text, which is cut to 2047 characters.
  void Add(const char* format, ...) ORVO_PRINTF(2, 3);

  /// The same for a text that must not be taken as a format.
  void addPlain(const char* text) { appendWords(text); }

  /// Digits, after an optional '-'.
  bool argIsInt(unsigned int index) const override;

  /// Digits and points, after an optional '-'.
  bool argIsDouble(unsigned int index) const override;

  /// Both read as much of the argument as makes a number.
  int argAsInt(unsigned int index) const override;
  double argAsDouble(unsigned int index) const override;

private:
  void logDroppedWord(unsigned int count) const override;
};
