#include "server/library/OvArgumentParser.h"

#include <algorithm>

#include "core/Immortal.h"
#include "core/OvLog.h"

namespace {

std::vector<OvArgumentParser::DefaultPlace>& defaultPlaces() {
  return immortal<std::vector<OvArgumentParser::DefaultPlace>>();
}

}  // namespace

unsigned int OvArgumentParser::getArgCount() const {
  return builder_ != nullptr ? builder_->getArgCount() : std::max(*argc_, 0);
}

const char* OvArgumentParser::getArg(unsigned int index) const {
  if (index >= getArgCount()) {
    return nullptr;
  }
  return builder_ != nullptr ? builder_->getArg(index) : argv_[index];
}

void OvArgumentParser::removeArg(unsigned int index) {
  if (index >= getArgCount()) {
    OvLog::log(
        OvLog::Terse,
        "OvArgumentParser::removeArg: %d is greater than the number of arguments which is %d",
        index, getArgCount());
  } else if (builder_ != nullptr) {
    builder_->removeArg(index);
  } else {
    std::copy(argv_ + index + 1, argv_ + *argc_, argv_ + index);
    --*argc_;
  }
}

void OvArgumentParser::addDefaultsFile(const char* name) {
  defaultPlaces().push_back({name, true});
}

void OvArgumentParser::addDefaultsEnvVar(const char* name) {
  defaultPlaces().push_back({name, false});
}

const std::vector<OvArgumentParser::DefaultPlace>& OvArgumentParser::getDefaultPlaces() {
  return defaultPlaces();
}
