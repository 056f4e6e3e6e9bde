#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Bytes.h"

// What every fuzz target defines. The same input must always take the same path, so targets run in
// one thread, on the clock of FakeTime.h.

/// Feeds one input to the product. A crash, a leak, a hang or an exception is a finding.
void fuzz(const Bytes& input);

/// Sound inputs that reach the deep paths, for the fuzzer to start from.
std::vector<Bytes> makeSeeds();

// What they have in common.

/// Makes it a finding when `holds` is false.
void require(bool holds, const char* expectation);

inline Bytes bytesOfText(const std::string& text) {
  return toBytes(text.data(), text.size());
}

/// The path of a file that lasts as long as the process.
std::string scratchPath(const std::string& name);
std::string writeScratch(const std::string& name, const Bytes& contents);
std::string readScratch(const std::string& name);

/// A conversation is a series of steps, each a byte for its kind and then its data. A marker stands
/// between them, not a length, so that a mutation inside one step leaves the others whole.
struct Step {
  int kind = 0;
  Bytes data;

  /// 0 beyond the end.
  int byteAt(std::size_t index) const { return index < data.size() ? data[index] : 0; }
  int wordAt(std::size_t index) const { return byteAt(index) | byteAt(index + 1) << 8; }

  /// At most `most` bytes, from `index` on.
  Bytes dataFrom(std::size_t index, std::size_t most) const;
};

/// Any input is a conversation: kinds are taken modulo `kindCount`.
std::vector<Step> splitSteps(const Bytes& input, int kindCount);
Bytes joinSteps(const std::vector<Step>& steps);
