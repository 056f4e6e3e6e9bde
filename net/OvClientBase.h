#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/CallbackList.h"
#include "core/OvASyncTask.h"
#include "core/OvFunctor.h"
#include "core/OvSocket.h"
#include "core/OvTime.h"
#include "net/OvClientData.h"
#include "net/OvCommands.h"
#include "net/OvNetPacket.h"
#include "net/OvNetPacketReceiverTcp.h"
#include "net/OvNetPacketReceiverUdp.h"
#include "net/OvNetPacketSenderTcp.h"

/// The client's end of the request protocol (docs/protocol.md): it connects, learns the server's
/// named data, asks for them and hands the replies to handlers.
///
/// Call `blockingConnect`, register handlers and callbacks, then `runInNewThread`. The loop makes a
/// pass every millisecond under the task's own lock, and every handler and callback runs inside
/// one. Only `blockingConnect` takes that lock itself: once the loop runs, other threads hold it
/// around their calls. Handlers and callbacks are borrowed, and may add and remove each other.
class OvClientBase : public OvASyncTask {
public:
  enum State : int {
    STATE_NOT_CONNECTED,
    STATE_CONNECT_FAILED,
    STATE_OPENED_SOCKET,
    STATE_EXCHANGED_INTROS,
    STATE_REJECTED,
    STATE_AWAITING_LIST,
    STATE_CONNECTED,
    STATE_CONNECTION_LOST,
  };

  OvClientBase();

  /// Ends the loop and waits for that, so the caller must not hold the lock.
  ~OvClientBase() override;

  // The connection.

  /// Connects and runs the handshake in the calling thread, before the loop is started. A
  /// direction in which UDP is not confirmed within half the timeout falls back to TCP. After a
  /// time-out, or a connection lost on the way, the state is STATE_NOT_CONNECTED.
  virtual bool blockingConnect(const char* host, int port);

  /// Opens the sockets and leaves the handshake to the loop. Only in STATE_NOT_CONNECTED and
  /// STATE_CONNECT_FAILED. Of an earlier connection only the list of data remains.
  bool connect(const char* host, int port);

  /// Tells the server at once. The sockets stay open until the next `connect`.
  virtual bool disconnect();

  virtual bool isConnected() const { return state_ == STATE_CONNECTED; }
  State getState() const { return state_; }
  void setState(State state) { state_ = state; }

  /// `blockingConnect` gives up once more whole seconds have passed; 0 or less means never.
  virtual void setConnectTimeout(int seconds);
  virtual int getConnectTimeout() const { return connectTimeout_; }

  /// Asks the server to send everything by TCP, and stops reading UDP.
  void requestTcpOnly();

  /// Gives up waiting for the server to confirm our UDP.
  void setSendTcpOnly() { tcpOnlyTo_ = true; }

  // Named data. A name that the server has not listed is logged and gives false.

  virtual bool hasData(const char* name) const;
  virtual void logDataList() const;

  /// `functor` gets every reply, positioned on its data, and copies what it wants to keep. When the
  /// server lists the data's number anew, its handlers are forgotten.
  virtual bool addHandler(const char* name, OvFunctor1<OvNetPacket*>* functor);
  virtual bool remHandler(const char* name, OvFunctor1<OvNetPacket*>* functor);

  /// Asks for the data now and then every `interval` ms (or kIntervalOnce, kIntervalEveryPass).
  /// The data of `argument`, which should not be finalized, goes with the request.
  virtual bool request(const char* name, int interval, OvNetPacket* argument = nullptr);
  virtual bool requestStop(const char* name);
  using OvASyncTask::requestStop;

  /// Asks once. `packet` is the argument; it gets the data's number and is finalized in place.
  virtual bool requestOnce(const char* name, OvNetPacket* packet = nullptr);

  // Packets. The caller keeps them, finalized. False without a connection, and for a packet that
  // is not sendable.

  /// Queues a copy, which the next pass writes.
  virtual bool sendPacketTcp(OvNetPacket* packet);
  virtual bool sendPacketUdp(OvNetPacket* packet);
  bool prepareToSend(OvNetPacket* packet);

  // Callbacks. A position is kListFront or kListBack; removal takes out every occurrence.

  /// Runs after every pass, in every state, the newest first.
  virtual void addCycleCallback(OvFunctor* functor) { cycleCBs_.pushFront(functor); }
  virtual void remCycleCallback(OvFunctor* functor) { cycleCBs_.remove(functor); }

  /// Runs when the server announces that it shuts down. The loop ends after that pass.
  virtual void addServerShutdownCB(OvFunctor* functor, int position = kListBack);
  virtual void remServerShutdownCB(OvFunctor* functor) { serverShutdownCBs_.remove(functor); }

  /// Runs when a read fails and when a write fails, so perhaps twice. The loop ends after that
  /// pass.
  virtual void addDisconnectOnErrorCB(OvFunctor* functor, int position = kListBack);
  virtual void remDisconnectOnErrorCB(OvFunctor* functor) { disconnectOnErrorCBs_.remove(functor); }

  // The loop.

  void* runThread(void* argument) override;

  /// Joinable, at normal priority.
  void runInNewThread() override;

  /// One pass: reads, writes, then runs the cycle callbacks. It never waits.
  virtual void loopOnce();

  /// Every packet from the server, and every datagram from anyone. Both are positioned on their
  /// data.
  virtual void processPacket(OvNetPacket* packet);
  virtual void processPacketUdp(OvNetPacket* packet, sockaddr_in* sender);

  /// Takes the entries of a LIST or a LISTENTRY.
  void parseDataList(OvNetPacket* packet);

private:
  static constexpr int kDefaultConnectTimeout = 3;

  bool hasConnection() const;
  bool sendCommand(std::uint16_t command);
  void loseConnection(const char* failedCall);

  // OvClientBaseConnect.cpp
  void forgetConnection();
  bool awaitHandshake();
  void awaitUdp();
  bool loopWhileConnecting();
  bool checkConnectTimeout();
  void fallBackToTcp();

  // OvClientBasePackets.cpp
  bool isInState(State expected, const char* complaint) const;
  void processOtherPacket(OvNetPacket* packet);
  void takeShutdown();
  void takeIntroduction(OvNetPacket* packet);
  void takeConnected();
  void takeUdpIntroduction(OvNetPacket* packet, const sockaddr_in& sender);
  void takeListEntry(OvNetPacket* packet);
  void takeReply(OvNetPacket* packet);

  /// The entry that `name` stands for, or null.
  OvClientData* findData(const char* name) const;
  OvClientData* findDataToRequest(const char* name) const;

  CallbackList<OvFunctor> serverShutdownCBs_;
  CallbackList<OvFunctor> disconnectOnErrorCBs_;
  CallbackList<OvFunctor> cycleCBs_;

  State state_ = STATE_NOT_CONNECTED;
  bool udpConfirmedFrom_ = false;  ///< the server's UDP reaches us
  bool udpConfirmedTo_ = false;    ///< ours reaches the server
  bool tcpOnlyFrom_ = false;
  bool tcpOnlyTo_ = false;
  int connectTimeout_ = kDefaultConnectTimeout;
  OvTime startedConnecting_;

  /// Every number in the first map is a key of the second. An entry is shared with the run of its
  /// handlers, during which a new list may replace it.
  std::map<std::string, int> nameToNumber_;
  std::map<int, std::shared_ptr<OvClientData>> numberToData_;

  sockaddr_in serverUdpAddress_{};
  int serverUdpPort_ = 0;  ///< as the server has named it
  int myUdpPort_ = 0;
  std::uint32_t authKey_ = 0;
  std::uint32_t introKey_ = 0;

  OvSocket tcpSocket_;
  OvSocket udpSocket_;
  OvNetPacketSenderTcp tcpSender_;
  OvNetPacketReceiverTcp tcpReceiver_;
  OvNetPacketReceiverUdp udpReceiver_;
  OvFunctor1C<OvClientBase, OvNetPacket*> processPacketCB_{this, &OvClientBase::processPacket};
  OvFunctor2C<OvClientBase, OvNetPacket*, sockaddr_in*> processPacketUdpCB_{
      this, &OvClientBase::processPacketUdp};
};
