#include <sys/time.h>

#include "core/OvLog.h"
#include "core/OvTime.h"

void OvTime::setToNow() {
  timeval now{};
  if (gettimeofday(&now, nullptr) != 0) {
    OvLog::log(OvLog::Terse, "OvTime::setToNow: invalid return from gettimeofday.\n");
    return;
  }
  seconds_ = static_cast<std::int32_t>(now.tv_sec);
  milliseconds_ = static_cast<std::int32_t>(now.tv_usec / 1000);
}
