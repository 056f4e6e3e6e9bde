#include <chrono>
#include <thread>

#include "core/OvTime.h"
#include "core/OvUtil.h"

void OvUtil::sleep(unsigned int milliseconds) {
  // The periods of the library's loops, and of its callers', count on the shorter sleep.
  constexpr unsigned int kAllowanceMs = 10;
  if (milliseconds > kAllowanceMs) {
    milliseconds -= kAllowanceMs;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int OvUtil::getTime() {
  constexpr int kWrapSeconds = 1'000'000;
  const OvTime now;
  return now.getSec() % kWrapSeconds * 1000 + now.getMSec();
}

void OvUtil::ensureTrailingSlash(std::string& path) {
  ensureSeparator(path, '/');
}

void OvUtil::toNativeSlashes(std::string& path) {
  toForwardSlashes(path);
}

void OvUtil::lowerCaseCopy(char* destination, const char* source, unsigned int length) {
  if (length > 0) {
    copyInLowerCase(destination, source, length - 1);
  }
}

bool OvUtil::getStringFromRegistry(int /*root*/, const char* /*key*/, const char* /*valueName*/,
                                   char* /*dst*/, int /*dstLen*/) {
  return false;
}
