// Connecting and disconnecting.

#include <algorithm>
#include <mutex>

#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "net/Datagrams.h"
#include "net/OvClientBase.h"

namespace {

constexpr int kFirstUdpPort = 10000;

}  // namespace

// On failure the state becomes STATE_CONNECT_FAILED, from which another call may try again. On
// success only the sockets are open, and the passes of loopOnce carry the handshake on.
bool OvClientBase::connect(const char* host, int port) {
  if (hasConnection()) {
    OvLog::log(OvLog::Terse, "OvClientBase: Connection already established or being connected.");
    return false;
  }
  // A wish for TCP only that was made before the first connection stays.
  if (tcpSocket_.isOpen()) {
    forgetConnection();
  }

  // The socket turns non-blocking once the connection stands, because loopOnce must never wait in
  // a read.
  if (!tcpSocket_.connect(host, port, OvSocket::TypeTcp) || !tcpSocket_.setNonBlock()) {
    OvLog::log(OvLog::Terse, "OvClientBase::connect: Failed to open TCP socket");
    tcpSocket_.close();
    setState(STATE_CONNECT_FAILED);
    return false;
  }
  // Replies come by UDP and carry no acknowledgement, so a request would wait for a delayed one.
  tcpSocket_.setNoDelay();

  if (openUdpSocket(udpSocket_, kFirstUdpPort)) {
    myUdpPort_ = OvSocket::toHostOrder(udpSocket_.getPort());
  } else {
    OvLog::log(OvLog::Terse, "OvClientBase::connect: Failed to open udp socket, forcing TCP");
    udpSocket_.close();
    myUdpPort_ = 0;
    tcpOnlyTo_ = true;
    tcpOnlyFrom_ = true;
  }
  // The port stays 0 until takeConnected or takeUdpIntroduction fills it in.
  serverUdpAddress_ = makeUdpAddress(tcpSocket_.getAddress(), 0);

  OvLog::log(OvLog::Verbose, "Opened client connection to %s on tcp port %d with my udp port of %d",
             host != nullptr ? host : "this machine", port, myUdpPort_);
  setState(STATE_OPENED_SOCKET);
  return true;
}

// Both TCP-only flags go too, so a wish made during the old connection does not carry over to the
// next one.
void OvClientBase::forgetConnection() {
  tcpSocket_.close();
  udpSocket_.close();
  tcpReceiver_.reset();
  tcpSender_.reset();
  udpConfirmedFrom_ = false;
  udpConfirmedTo_ = false;
  tcpOnlyFrom_ = false;
  tcpOnlyTo_ = false;
}

bool OvClientBase::blockingConnect(const char* host, int port) {
  const std::lock_guard guard(*this);
  // The clock starts before `connect`, so the time spent opening the sockets counts towards the
  // timeout.
  startedConnecting_.setToNow();
  if (!connect(host, port) || !awaitHandshake()) {
    return false;
  }
  awaitUdp();
  // A rejection also lets awaitHandshake return true, so the state decides the result.
  return state_ == STATE_CONNECTED;
}

bool OvClientBase::awaitHandshake() {
  while (state_ != STATE_REJECTED && state_ != STATE_CONNECTED && state_ != STATE_NOT_CONNECTED) {
    if (!loopWhileConnecting() || !checkConnectTimeout()) {
      return false;
    }
    OvUtil::sleep(1);
  }
  return true;
}

void OvClientBase::awaitUdp() {
  const OvTime started;
  while (!((udpConfirmedFrom_ || tcpOnlyFrom_) && (udpConfirmedTo_ || tcpOnlyTo_))) {
    if (!loopWhileConnecting()) {
      return;
    }
    // The default timeout of 3 gives 3 / 2 = 1, so the fallback comes when more than 1 second of
    // this wait has passed. It settles both directions and thereby ends the loop. A timeout of 0
    // never gives up the connection, but this limit is then 0 as well, so the wait for UDP still
    // ends.
    if (started.secSince() > connectTimeout_ / 2) {
      fallBackToTcp();
    }
    checkConnectTimeout();
    OvUtil::sleep(1);
  }
}

bool OvClientBase::loopWhileConnecting() {
  loopOnce();
  if (state_ == STATE_CONNECTION_LOST) {
    // `connect` refuses to start from STATE_CONNECTION_LOST, so the loss is turned into a state
    // that allows a new attempt.
    state_ = STATE_NOT_CONNECTED;
    return false;
  }
  return true;
}

bool OvClientBase::checkConnectTimeout() {
  if (connectTimeout_ > 0 && startedConnecting_.secSince() > connectTimeout_) {
    OvLog::log(OvLog::Terse, "OvClientBase::blockingConnect: Connection timed out.\n");
    state_ = STATE_NOT_CONNECTED;
    return false;
  }
  return true;
}

void OvClientBase::fallBackToTcp() {
  if (!udpConfirmedFrom_ && !tcpOnlyFrom_) {
    requestTcpOnly();
    OvLog::log(OvLog::Normal,
               "OvClientBase: Didn't get confirmation of UDP from server, switching to TCP.");
  }
  if (!udpConfirmedTo_ && !tcpOnlyTo_) {
    setSendTcpOnly();
    OvLog::log(OvLog::Normal,
               "OvClientBase: Didn't get confirmation of UDP to server, switching to TCP.");
  }
}

// takeIntroduction sends the command again when it finds the flag set, so a wish made before the
// handshake still reaches the server.
void OvClientBase::requestTcpOnly() {
  sendCommand(OvClientCommands::TCP_ONLY);
  tcpOnlyFrom_ = true;
}

void OvClientBase::setConnectTimeout(int seconds) {
  connectTimeout_ = std::max(seconds, 0);
}

bool OvClientBase::disconnect() {
  OvLog::log(OvLog::Normal, "Disconnected from server\n");
  const bool queued = sendCommand(OvClientCommands::SHUTDOWN);
  // sendCommand only queues, and no later pass may come to write the packet, so it is written
  // here. The result tells that the command was queued, not that it arrived.
  tcpSender_.sendData();
  state_ = STATE_NOT_CONNECTED;
  return queued;
}
