#pragma once

#include "core/Format.h"
#include "core/OvArgumentBuilderBase.h"

/// Turns text into a list of arguments, in the server's build.
class OvArgumentBuilder : public OvArgumentBuilderBase {
public:
  static constexpr int kAtEnd = -1;

  using OvArgumentBuilderBase::OvArgumentBuilderBase;

  /// Inserts the words of `text`, which is no format and is cut to 2047 characters, before the
  /// argument at `position`. A position outside the list means its end.
  void Add(const char* text, int position = kAtEnd);

  /// Appends the words of the formatted text.
  void addFormatted(const char* format, ...) ORVO_PRINTF(2, 3);

  /// Digits, after an optional sign. Anything else reads as 0.
  bool argIsInt(unsigned int index) const override;
  int argAsInt(unsigned int index) const override;

  /// A decimal number with an optional exponent, "INF" or "-INF". Anything else reads as 0.
  bool argIsDouble(unsigned int index) const override;
  double argAsDouble(unsigned int index) const override;

private:
  void logDroppedWord(unsigned int count) const override;
};
