#pragma once

#include "core/OvSocket.h"
#include "net/OvNetPacket.h"

// What both ends of the protocol do with UDP besides receiving.

/// `port` is in host order.
sockaddr_in makeUdpAddress(const in_addr& host, int port);

/// In host order.
inline int portOf(const sockaddr_in& address) {
  return OvSocket::toHostOrder(address.sin_port);
}

inline bool isSameHost(const sockaddr_in& one, const sockaddr_in& other) {
  return one.sin_addr.s_addr == other.sin_addr.s_addr;
}

inline bool isSameHostAndPort(const sockaddr_in& one, const sockaddr_in& other) {
  return isSameHost(one, other) && one.sin_port == other.sin_port;
}

/// Makes `socket` a non-blocking UDP socket on the first free port from `firstPort` upward.
bool openUdpSocket(OvSocket& socket, int firstPort);

/// Sends a finalized packet as one datagram, if it is sendable. True when all of it has left.
bool sendDatagram(OvSocket& socket, const OvNetPacket& packet, const sockaddr_in& address);

/// Prints `complaint`, then the sender's address and port, on standard output, past the logger.
void printBogusSender(const char* complaint, const sockaddr_in& sender);
