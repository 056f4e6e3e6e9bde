#pragma once

#include <poll.h>

#include <algorithm>
#include <climits>

/// Waits at most `msWait` ms for `events` or an error on `descriptor`; says whether one came.
inline bool pollFor(int descriptor, short events, unsigned int msWait) {
  pollfd watched{descriptor, events, 0};
  return poll(&watched, 1, static_cast<int>(std::min<unsigned int>(msWait, INT_MAX))) > 0;
}
