#pragma once

#include <cstdio>
#include <string>

#include "tests/support/TempDirectory.h"

/// Collects what any thread writes to standard output (so, the log) or to standard error while the
/// object lives. When the test has failed by then, the text is printed after all.
class CapturedOutput {
public:
  explicit CapturedOutput(FILE* stream = stdout);
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  /// All that was written since the start or the last `take`.
  std::string text() const;

  /// `text`, after which it starts anew.
  std::string take();

  /// Waits for `part` to appear in `text`.
  [[nodiscard]] bool waitFor(const std::string& part) const;

private:
  TempDirectory directory_;
  FILE* stream_;
  int savedDescriptor_;
  std::size_t taken_ = 0;
};

/// How often `part` occurs in `text`.
int countOf(const std::string& text, const std::string& part);

/// `text` without the carriage returns that Windows adds to its lines.
std::string withPlainLineEnds(std::string text);
