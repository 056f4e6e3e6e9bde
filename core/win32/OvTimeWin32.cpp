#include "core/OvTime.h"
#include "core/Platform.h"

void OvTime::setToNow() {
  // Stamps turn negative after 24.8 days. Differences wrap with the counter, so they stay right.
  const auto now = static_cast<std::int32_t>(timeGetTime());
  seconds_ = now / 1000;
  milliseconds_ = now % 1000;
}
