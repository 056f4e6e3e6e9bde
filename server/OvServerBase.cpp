#include "server/OvServerBase.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "core/Format.h"
#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "net/Datagrams.h"
#include "net/OvCommands.h"
#include "platform/Win32.h"

namespace {

constexpr int kMostAcceptsPerPass = 16;
constexpr int kMostKeyDraws = 10000;
constexpr unsigned int kShutdownGraceMs = 1000;

// The keys are all that proves a UDP peer, so they must not be guessable.
std::optional<std::uint32_t> drawKey() {
  std::uint32_t key = 0;
  if (BCryptGenRandom(nullptr, reinterpret_cast<BYTE*>(&key), sizeof key,
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    return std::nullopt;
  }
  return key;
}

}  // namespace

OvServerBase::OvServerBase() {
  udpReceiver_.setSocket(&udpSocket_);
  udpReceiver_.setProcessPacketCB(&processUdpPacketCB_);
}

OvServerBase::~OvServerBase() {
  stopAndWait();
  close();
}

bool OvServerBase::open(int port) {
  const std::lock_guard guard(mutex_);
  opened_ = tcpSocket_.open(port, OvSocket::TypeTcp) && tcpSocket_.setNonBlock() &&
            tcpSocket_.getSockName();
  if (opened_) {
    tcpPort_ = OvSocket::toHostOrder(tcpSocket_.getPort());
    opened_ = openUdpSocket(udpSocket_, tcpPort_);
  }
  if (!opened_) {
    tcpSocket_.close();
    udpSocket_.close();
    return false;
  }

  // A datagram socket has nothing to linger for, and Winsock refuses the option on one.
  tcpSocket_.setLinger(0);
  udpPort_ = OvSocket::toHostOrder(udpSocket_.getPort());
  OvLog::log(OvLog::Normal, "OvNetServer started on tcp port %d and udp port %d.", tcpPort_,
             udpPort_);
  return true;
}

void OvServerBase::close() {
  const std::lock_guard guard(mutex_);
  if (!opened_) {
    return;
  }

  OvLog::log(OvLog::Normal, "Server shutting down.");
  opened_ = false;
  for (OvServerClient& client : clients_) {
    client.shutdown();
    std::printf("Sending shutdown\n");
  }
  std::fflush(stdout);
  OvUtil::sleep(kShutdownGraceMs);

  clients_.clear();
  tcpSocket_.close();
  udpSocket_.close();
}

bool OvServerBase::isOpen() {
  const std::lock_guard guard(mutex_);
  return opened_;
}

bool OvServerBase::addData(const char* name, const char* description,
                           OvServerData::Handler* functor, const char* argumentDescription,
                           const char* returnDescription) {
  const OvServerData* const data =
      dataTable_.add({orEmpty(name), orEmpty(description), orEmpty(argumentDescription),
                      orEmpty(returnDescription), 0, functor});
  if (data == nullptr) {
    OvLog::log(OvLog::Verbose,
               "OvServerBase::addData: already have data for name \"%s\", could not add it.",
               orEmpty(name));
    return false;
  }
  OvLog::log(OvLog::Verbose, "OvServerBase::addData: name \"%s\" mapped to number %d",
             data->name.c_str(), data->number);
  return true;
}

void* OvServerBase::runThread(void* /*argument*/) {
  while (isRunning()) {
    loopOnce();
    OvUtil::sleep(1);
  }
  close();
  return nullptr;
}

void OvServerBase::loopOnce() {
  if (!isOpen()) {
    return;
  }

  acceptClients();
  udpReceiver_.receivePacket();
  for (auto client = clients_.begin(); client != clients_.end();) {
    client = client->serviceTcp() ? std::next(client) : clients_.erase(client);
  }
  for (OvServerClient& client : clients_) {
    client.handleRequests();
  }
}

void OvServerBase::acceptClients() {
  const std::lock_guard guard(mutex_);
  for (int count = 0; count < kMostAcceptsPerPass; ++count) {
    OvSocket accepted;
    if (!tcpSocket_.accept(&accepted) || !accepted.isOpen()) {
      return;
    }
    addClient(accepted);
  }
}

void OvServerBase::addClient(OvSocket& accepted) {
  OvLog::log(OvLog::Verbose, "New connection from %s",
             OvSocket::addressToText(accepted.getAddress()).c_str());
  const std::optional<std::uint32_t> authKey = drawAuthKey();
  const std::optional<std::uint32_t> introKey = drawKey();
  if (!authKey || !introKey) {
    OvLog::log(OvLog::Terse, "OvServerBase: no random keys to be had, refusing the connection.");
    return;
  }
  clients_.emplace_front(&accepted, udpPort_, *authKey, *introKey, &sendUdpCB_, &dataTable_);
}

std::optional<std::uint32_t> OvServerBase::drawAuthKey() const {
  for (int draws = 0; draws < kMostKeyDraws; ++draws) {
    const std::optional<std::uint32_t> key = drawKey();
    if (std::none_of(clients_.begin(), clients_.end(),
                     [&](const OvServerClient& client) { return client.getAuthKey() == key; })) {
      return key;
    }
  }
  return std::nullopt;
}

void OvServerBase::processUdpPacket(OvNetPacket* packet, sockaddr_in* sender) {
  const std::lock_guard guard(mutex_);
  if (packet->getCommand() == OvClientCommands::UDP_INTRODUCTION) {
    const std::uint32_t authKey = packet->readUInt32();
    for (OvServerClient& client : clients_) {
      if (client.getAuthKey() == authKey) {
        packet->rewindRead();
        client.processUdpIntroduction(packet, sender);
      }
    }
    return;
  }

  for (OvServerClient& client : clients_) {
    if (isSameHostAndPort(*client.getUdpAddress(), *sender)) {
      client.processPackets(packet);
      return;
    }
  }
  printBogusSender("UDP Packet from bogus source", *sender);
}

bool OvServerBase::sendUdp(OvNetPacket* packet, sockaddr_in* address) {
  return sendDatagram(udpSocket_, *packet, *address);
}
