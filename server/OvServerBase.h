#pragma once

#include <cstdint>
#include <list>
#include <optional>

#include "core/OvASyncTask.h"
#include "core/OvFunctor.h"
#include "core/OvMutex.h"
#include "core/OvSocket.h"
#include "net/OvNetPacket.h"
#include "net/OvNetPacketReceiverUdp.h"
#include "server/OvServerClient.h"
#include "server/OvServerData.h"
#include "server/OvServerDataTable.h"

/// The server's end of the request protocol (docs/protocol.md): it offers named data and serves any
/// number of clients from one loop, which makes a pass every millisecond and never waits for a
/// peer.
///
/// Call `open` and `addData`, then `run` or `runInNewThread`; stopping the task closes the server.
/// Every handler runs in the loop's thread, so a slow one delays all clients. While the loop runs,
/// other threads may only add data and stop the task.
class OvServerBase : public OvASyncTask {
public:
  OvServerBase();

  /// Ends the loop, waits for that, and closes.
  ~OvServerBase() override;

  /// Listens on the TCP `port` (0: any free one) and takes the first free UDP port from there up.
  bool open(int port);

  /// Tells the clients, gives them a second, and drops them. Not from inside a handler.
  void close();

  int getTcpPort() const { return tcpPort_; }
  int getUdpPort() const { return udpPort_; }

  /// Offers a data under the next number, from 256 up, to the clients that connect from now on.
  /// The texts are copied, null as empty; `functor` is borrowed for as long as the loop runs. False
  /// when the name is taken.
  bool addData(const char* name, const char* description, OvServerData::Handler* functor,
               const char* argumentDescription = nullptr, const char* returnDescription = nullptr);

  void* runThread(void* argument) override;

  /// One pass: accepts, reads UDP, serves each client's TCP, drops the clients that are gone and
  /// runs the periodic requests. Each step is bounded, so that no flood starves a client.
  void loopOnce();

  void acceptClients();

  /// Hands a datagram to the client that it is from.
  void processUdpPacket(OvNetPacket* packet, sockaddr_in* sender);

  /// Sends a finalized packet as one datagram. True when it has left.
  bool sendUdp(OvNetPacket* packet, sockaddr_in* address);

private:
  bool isOpen();
  void addClient(OvSocket& accepted);
  std::optional<std::uint32_t> drawAuthKey() const;

  /// Held while opening, closing, accepting and handling a datagram.
  OvMutex mutex_;
  bool opened_ = false;
  int tcpPort_ = 0;
  int udpPort_ = 0;
  OvSocket tcpSocket_;
  OvSocket udpSocket_;
  OvNetPacketReceiverUdp udpReceiver_;
  OvFunctor2C<OvServerBase, OvNetPacket*, sockaddr_in*> processUdpPacketCB_{
      this, &OvServerBase::processUdpPacket};
  OvRetFunctor2C<bool, OvServerBase, OvNetPacket*, sockaddr_in*> sendUdpCB_{this,
                                                                            &OvServerBase::sendUdp};
  OvServerDataTable dataTable_;
  std::list<OvServerClient> clients_;  ///< the newest first
};
