#include "net/Datagrams.h"

#include <cstdio>

#include "core/OvLog.h"

sockaddr_in makeUdpAddress(const in_addr& host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr = host;
  address.sin_port = OvSocket::toNetworkOrder(port);
  return address;
}

bool openUdpSocket(OvSocket& socket, int firstPort) {
  return socket.create(OvSocket::TypeUdp) && socket.bindFirstFreePort(firstPort) &&
         socket.setNonBlock();
}

bool sendDatagram(OvSocket& socket, const OvNetPacket& packet, const sockaddr_in& address) {
  if (!packet.isSendable()) {
    OvLog::log(OvLog::Terse, "Packet with command %d is too long to send by udp",
               packet.getCommand());
    return false;
  }
  return socket.sendTo(packet.getBuffer(), packet.getLength(), &address) == packet.getLength();
}

void printBogusSender(const char* complaint, const sockaddr_in& sender) {
  std::printf("%s %s %d\n", complaint, OvSocket::addressToText(sender.sin_addr).c_str(),
              portOf(sender));
  std::fflush(stdout);
}
