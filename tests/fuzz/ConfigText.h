#pragma once

#include <cstdio>
#include <list>
#include <string>

#include "tests/fuzz/Target.h"
#include "tests/support/Lambdas.h"

// For the targets of both builds; include that build's OvConfig first.

/// A keyword that may stand on many lines. It keeps those with a bool, an integer or a double set.
class KeptLines {
public:
  RetLambda1<bool, OvArgumentBuilder*> set{[this](OvArgumentBuilder* words) {
    words->mergeQuotedArgs();
    if (!words->argAsBool(0) && words->argAsInt(1) == 0 && words->argAsDouble(2) == 0) {
      return false;
    }
    pointers_.push_back(&lines_.emplace_back(*words));
    return true;
  }};
  RetLambda<const OvArgBase::Lines*> get{[this] { return &pointers_; }};

private:
  std::list<OvArgumentBuilder> lines_;
  OvArgBase::Lines pointers_;
};

inline std::string writtenText(const OvConfig& config) {
  const std::string path = scratchPath("written");
  std::remove(path.c_str());
  require(config.writeFile(path.c_str()), "a configuration can be written");
  return readScratch("written");
}

/// Reads the scratch file, errors and all, and writes the result. That must read back as the same.
template <typename Config>
void requireRoundTrip(const std::string& name) {
  Config first;
  first.parseFile(scratchPath(name).c_str(), /*continueOnError=*/true);
  const std::string text = writtenText(first);

  // The format loses these: a blank that was escaped is written as a plain one.
  if (readScratch(name).find("\\ ") != std::string::npos) {
    return;
  }
  Config second;
  require(second.parseFile(scratchPath("written").c_str()), "a written file is accepted");
  require(writtenText(second) == text, "a written file reads back as the same values");
}
