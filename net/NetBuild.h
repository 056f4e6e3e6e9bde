#pragma once

#include <cstdint>

/// What the receivers and the sender do differently in the client's build (net/posix/) and in the
/// server's (net/win32/).
struct NetBuild {
  /// As the log calls it.
  static const char* const kPlatformName;

  /// How much of one datagram is read.
  static const std::uint16_t kDatagramSize;

  /// Whether a failed read of a UDP socket only says that some peer refused an earlier datagram.
  static bool isEarlierRefusal(int error);
};
