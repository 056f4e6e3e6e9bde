#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/OvFunctor.h"
#include "core/OvSocket.h"
#include "net/OvCommands.h"
#include "net/OvNetPacket.h"
#include "net/OvNetPacketReceiverTcp.h"
#include "net/OvNetPacketSenderTcp.h"
#include "server/OvServerClientData.h"
#include "server/OvServerDataTable.h"

/// The server's end of one connection: the handshake, the client's requests, and the way back for
/// the replies of handlers. OvServerBase makes, drives and deletes it, all in its loop's thread.
class OvServerClient {
public:
  /// Sends a finalized packet as a datagram.
  using UdpSender = OvRetFunctor2<bool, OvNetPacket*, sockaddr_in*>;

  /// Takes the connection over from `accepted` and queues the server's introduction. `sendUdpCB`,
  /// which may be null, and `dataTable` are borrowed.
  OvServerClient(OvSocket* accepted, int serverUdpPort, std::uint32_t authKey,
                 std::uint32_t introKey, UdpSender* sendUdpCB, const OvServerDataTable* dataTable);
  virtual ~OvServerClient() = default;
  OvServerClient(const OvServerClient&) = delete;
  OvServerClient& operator=(const OvServerClient&) = delete;

  // For handlers. The packet is finalized in place and stays the caller's; with command 0 it gets
  // the number of the data being served. False when the client has said goodbye, and for a packet
  // that is not sendable.

  /// Queues a copy, which the next `serviceTcp` writes.
  bool sendPacketTcp(OvNetPacket* packet);

  /// One datagram, at once; or `sendPacketTcp` for a client that wants TCP only.
  bool sendPacketUdp(OvNetPacket* packet);

  /// Only prepares the packet, for either way.
  bool sendPacket(OvNetPacket* packet);

  /// The stack of the data being served. `getCommand` gives its top, or 0.
  void pushCommand(int number) { commandStack_.push_back(number); }
  void popCommand();
  int getCommand() const { return commandStack_.empty() ? 0 : commandStack_.back(); }

  // For the server.

  /// Reads, handles and writes one pass's share of TCP. False means that the connection is over.
  bool serviceTcp();

  /// Runs the periodic requests that are due.
  void handleRequests();

  /// Handles one packet from this client, positioned on its data.
  void processPackets(OvNetPacket* packet);

  /// Takes the client's UDP port from the sender of its UDP introduction, and answers that.
  void processUdpIntroduction(OvNetPacket* packet, const sockaddr_in* sender);

  /// Queues LIST and LISTARGUMENTS.
  void sendListPacket();

  /// Tells the client, at once, that the server is closing.
  void shutdown();

  /// All zero until the client has introduced itself.
  const sockaddr_in* getUdpAddress() const { return &udpAddress_; }
  void setUdpAddress(const sockaddr_in* address) { udpAddress_ = *address; }
  std::uint32_t getAuthKey() const { return authKey_; }

private:
  enum State : int { STATE_INTRO = 0, STATE_CLIENT_CONNECTED = 2, STATE_CLIENT_CLOSED = 3 };

  using Requests = std::list<OvServerClientData>;

  void takeIntroduction(OvNetPacket* packet);
  void takeUdpIntroductionByTcp();
  void takeUdpConfirmation();
  void takeRequest(OvNetPacket* packet);
  void takeRequestStop(OvNetPacket* packet);
  void takeRequestOnce(OvNetPacket* packet);

  /// Logs a number that is not in the table, and gives null.
  const OvServerData* findData(int number) const;
  Requests::iterator findRequest(int number);
  void serve(const OvServerData& data, OvNetPacket* request);

  void sendCommand(OvServerCommands::Command command);
  void sendUdpIntroduction();
  void sendList(OvServerCommands::Command command, const std::vector<const OvServerData*>& entries,
                std::string OvServerData::*first, std::string OvServerData::*second);
  std::string peerText() const;

  State state_ = STATE_INTRO;
  const OvServerDataTable* dataTable_;
  Requests requests_;  ///< the newest first
  std::vector<int> commandStack_;

  OvSocket tcpSocket_;
  OvNetPacketSenderTcp tcpSender_;
  OvNetPacketReceiverTcp tcpReceiver_;
  OvFunctor1C<OvServerClient, OvNetPacket*> processPacketsCB_{this,
                                                              &OvServerClient::processPackets};

  UdpSender* sendUdpCB_;
  sockaddr_in udpAddress_{};
  std::uint32_t authKey_;
  std::uint32_t introKey_;
  bool tcpOnly_ = false;
};
