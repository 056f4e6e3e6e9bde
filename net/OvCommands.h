#pragma once

#include <cstdint>

// The fixed commands of the request protocol, numbered separately for each direction.
// docs/protocol.md has their payloads.

/// What the server sends.
struct OvServerCommands {
  enum Command : std::uint16_t {
    SHUTDOWN = 1,
    INTRODUCTION = 2,
    UDP_INTRODUCTION = 3,
    UDP_CONFIRMATION = 4,
    CONNECTED = 5,
    REJECTED = 6,
    TCP_ONLY = 7,
    LIST = 129,
    LISTENTRY = 130,
    LISTARGUMENTS = 131,
  };
};

/// What the client sends.
struct OvClientCommands {
  enum Command : std::uint16_t {
    SHUTDOWN = 1,
    INTRODUCTION = 2,
    UDP_INTRODUCTION = 3,
    UDP_CONFIRMATION = 4,
    TCP_ONLY = 5,
    REQUEST = 129,
    REQUESTSTOP = 130,
  };
};

/// Commands from here on are the numbers of named data, in both directions.
inline constexpr int kFirstDataNumber = 256;

/// The intervals of a periodic request that are not a time.
inline constexpr int kIntervalOnce = -1;
inline constexpr int kIntervalEveryPass = 0;
