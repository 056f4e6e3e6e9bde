#include "core/OvTime.h"

#include "core/OvLog.h"

namespace {

std::int64_t totalMilliseconds(OvTime time) {
  return std::int64_t{time.getSec()} * 1000 + time.getMSec();
}

}  // namespace

int OvTime::mSecUntil(OvTime other) const {
  // Taken modulo 2^32, which also bridges the wrap of the server's millisecond counter.
  const auto difference =
      static_cast<std::uint32_t>(totalMilliseconds(other) - totalMilliseconds(*this));
  return static_cast<std::int32_t>(difference);
}

void OvTime::addMsec(int milliseconds) {
  const std::int64_t before = totalMilliseconds(*this);
  std::int64_t after = before + milliseconds;
  // A server's stamps are negative of themselves once it has been up for 24.8 days.
  if (before >= 0 && after < 0) {
    OvLog::log(OvLog::Terse,
               "OvTime::addMsec: tried to subtract too many milliseconds, would result in a "
               "negative time.");
    after = 0;
  }
  seconds_ = static_cast<std::int32_t>(after / 1000);
  milliseconds_ = static_cast<std::int32_t>(after % 1000);
}
