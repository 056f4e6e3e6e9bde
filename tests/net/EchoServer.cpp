// The server's end of the protocol as a program, on a free port: "echo" returns its argument, and
// "quit" closes the server.

#include "server/OvServerBase.h"
#include "tests/net/Packets.h"
#include "tests/support/Lambdas.h"

int main() {
  OvSocket::init();
  OvServerBase server;
  Lambda2<OvServerClient*, OvNetPacket*> echo([](OvServerClient* client, OvNetPacket* request) {
    client->sendPacketUdp(makePacket(0, readRest(request)).get());
  });
  Lambda2<OvServerClient*, OvNetPacket*> quit(
      [&](OvServerClient*, OvNetPacket*) { server.requestStop(); });
  server.addData("echo", "returns its argument", &echo);
  server.addData("quit", "closes the server", &quit);
  if (!server.open(0)) {
    return 1;
  }
  server.run();
  return 0;
}
