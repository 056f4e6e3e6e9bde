/*
 * Points a stream's descriptor at a file in a temporary directory and puts it back at the end.
 * Working on the descriptor also catches writes that bypass stdio. Readers flush the stream, then
 * read the file from `taken_` on, which `take` moves forward.
 */
#include "tests/support/CapturedOutput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/Wait.h"

namespace {
constexpr const char* kFileName = "output";
}

CapturedOutput::CapturedOutput(FILE* stream)
    : stream_(stream), savedDescriptor_(dup(fileno(stream))) {
  // Text still buffered from before belongs to the old target, so it must leave before the
  // descriptor changes.
  std::fflush(stream_);
  const int file = open(directory_.pathOf(kFileName).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  dup2(file, fileno(stream_));
  close(file);
}

CapturedOutput::~CapturedOutput() {
  std::fflush(stream_);
  dup2(savedDescriptor_, fileno(stream_));
  close(savedDescriptor_);
  // GoogleTest's own report of the failure is among the captured text.
  if (testing::Test::HasFailure()) {
    std::fputs(directory_.read(kFileName).c_str(), stream_);
  }
}

std::string CapturedOutput::text() const {
  std::fflush(stream_);
  return directory_.read(kFileName).substr(taken_);
}

std::string CapturedOutput::take() {
  std::string taken = text();
  taken_ += taken.size();
  return taken;
}

bool CapturedOutput::waitFor(const std::string& part) const {
  return eventually([&] { return text().find(part) != std::string::npos; });
}

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  // Matches do not overlap: "aa" occurs once in "aaa". `part` must not be empty.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

std::string withPlainLineEnds(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}
