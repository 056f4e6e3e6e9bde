#include "server/OvServerClient.h"

#include <algorithm>

#include "core/OvLog.h"
#include "net/Datagrams.h"

namespace {

constexpr const char* kProtocolVersion = "alpha";

}  // namespace

OvServerClient::OvServerClient(OvSocket* accepted, int serverUdpPort, std::uint32_t authKey,
                               std::uint32_t introKey, UdpSender* sendUdpCB,
                               const OvServerDataTable* dataTable)
    : dataTable_(dataTable), sendUdpCB_(sendUdpCB), authKey_(authKey), introKey_(introKey) {
  tcpSocket_.takeOver(accepted);
  tcpSocket_.setNonBlock();
  // Sound for a TCP-only client would otherwise stall on each acknowledgement that it delays.
  tcpSocket_.setNoDelay();
  tcpSender_.setSocket(&tcpSocket_);
  tcpReceiver_.setSocket(&tcpSocket_);
  tcpReceiver_.setProcessPacketCB(&processPacketsCB_);

  OvNetPacket introduction;
  introduction.setCommand(OvServerCommands::INTRODUCTION);
  introduction.writeString(kProtocolVersion);
  introduction.writeUInt16(serverUdpPort);
  introduction.writeUInt32(authKey_);
  introduction.writeUInt32(introKey_);
  sendPacketTcp(&introduction);
}

bool OvServerClient::serviceTcp() {
  if (state_ == STATE_CLIENT_CLOSED) {
    return false;
  }
  if (!tcpReceiver_.readData()) {
    OvLog::log(OvLog::Verbose, "Trouble receiving tcp data from %s", peerText().c_str());
    return false;
  }
  if (!tcpSender_.sendData()) {
    OvLog::log(OvLog::Verbose, "Trouble sending tcp data to %s", peerText().c_str());
    return false;
  }
  return true;
}

void OvServerClient::handleRequests() {
  for (OvServerClientData& request : requests_) {
    if (request.isDue()) {
      serve(request.getData(), request.rewindToArgument());
      request.noteSent();
    }
  }
}

void OvServerClient::processPackets(OvNetPacket* packet) {
  switch (packet->getCommand()) {
    case OvClientCommands::INTRODUCTION:
      takeIntroduction(packet);
      break;
    case OvClientCommands::UDP_INTRODUCTION:
      takeUdpIntroductionByTcp();
      break;
    case OvClientCommands::UDP_CONFIRMATION:
      takeUdpConfirmation();
      break;
    case OvClientCommands::TCP_ONLY:
      OvLog::log(OvLog::Verbose, "OvServerClient: Client only wants tcp data.");
      tcpOnly_ = true;
      break;
    case OvClientCommands::SHUTDOWN:
      OvLog::log(OvLog::Normal, "Client from %s has disconnected.",
                 OvSocket::addressToText(udpAddress_.sin_addr).c_str());
      state_ = STATE_CLIENT_CLOSED;
      break;
    case OvClientCommands::REQUEST:
      takeRequest(packet);
      break;
    case OvClientCommands::REQUESTSTOP:
      takeRequestStop(packet);
      break;
    default:
      takeRequestOnce(packet);
  }
}

void OvServerClient::takeIntroduction(OvNetPacket* packet) {
  if (state_ != STATE_INTRO) {
    OvLog::log(OvLog::Terse, "OvServerClient: Received introduction when not in intro mode");
    return;
  }

  udpAddress_ = makeUdpAddress(tcpSocket_.getAddress(), packet->readUInt16());
  OvLog::log(OvLog::Normal, "Client connected from %s.", peerText().c_str());
  sendCommand(OvServerCommands::CONNECTED);
  state_ = STATE_CLIENT_CONNECTED;
  sendListPacket();
  sendUdpIntroduction();
}

void OvServerClient::takeUdpIntroductionByTcp() {
  if (!tcpOnly_) {
    OvLog::log(
        OvLog::Normal,
        "OvServerClient: Got UDP introduction over tcp, assuming client only wants tcp data.");
    tcpOnly_ = true;
  }
}

void OvServerClient::takeUdpConfirmation() {
  if (state_ == STATE_CLIENT_CLOSED) {
    OvLog::log(OvLog::Normal, "OvServerClient: Received udp confirmation when not connected.");
  } else {
    OvLog::log(OvLog::Verbose, "Server's udp connection to client confirmed.");
  }
}

void OvServerClient::processUdpIntroduction(OvNetPacket* packet, const sockaddr_in* sender) {
  if (packet->readUInt32() != authKey_) {
    OvLog::log(OvLog::Terse,
               "OvServerClient: authKey given does not match actual authKey, horrible error.");
    return;
  }

  const unsigned int namedPort = portOf(udpAddress_);
  const unsigned int usedPort = portOf(*sender);
  if (usedPort != namedPort) {
    OvLog::log(OvLog::Verbose, "Client says it is using port %u but is using port %u\n", namedPort,
               usedPort);
  }
  // Never the sender's address: a forged one would turn the replies on a third party.
  udpAddress_ = makeUdpAddress(tcpSocket_.getAddress(), portOf(*sender));
  OvLog::log(OvLog::Verbose, "Client connected to server on udp port %u", usedPort);

  sendUdpIntroduction();
  sendCommand(OvServerCommands::UDP_CONFIRMATION);
}

void OvServerClient::takeRequest(OvNetPacket* packet) {
  if (state_ != STATE_CLIENT_CONNECTED) {
    OvLog::log(OvLog::Normal, "OvServerClient got a request while not connected.\n");
    return;
  }

  const int number = packet->readUInt16();
  const int interval = packet->readInt32();
  if (const auto request = findRequest(number); request != requests_.end()) {
    request->revise(interval, *packet);
    OvLog::log(OvLog::Verbose,
               "OvServerClient: revised request for command %d to %d mSec with new argument",
               number, interval);
  } else if (const OvServerData* const data = findData(number)) {
    requests_.emplace_front(*data, interval, *packet);
    OvLog::log(OvLog::Verbose, "OvServerClient: added request for command %s every %d mSec",
               data->name.c_str(), interval);
    serve(*data, packet);
  }
}

void OvServerClient::takeRequestStop(OvNetPacket* packet) {
  if (state_ != STATE_CLIENT_CONNECTED) {
    OvLog::log(OvLog::Normal, "OvServerClient got a requeststop while not connected.\n");
    return;
  }

  const int number = packet->readUInt16();
  if (const auto request = findRequest(number); request != requests_.end()) {
    requests_.erase(request);
    OvLog::log(OvLog::Verbose, "OvServerClient: stopped request for command %d", number);
  } else {
    OvLog::log(OvLog::Normal,
               "OvServerClient: got a stop request for command %d that isn't requested", number);
  }
}

void OvServerClient::takeRequestOnce(OvNetPacket* packet) {
  if (state_ != STATE_CLIENT_CONNECTED) {
    OvLog::log(OvLog::Terse, "OvServerClient: rogue packet command %u in state %d",
               packet->getCommand(), state_);
  } else if (const OvServerData* const data = findData(packet->getCommand())) {
    OvLog::log(OvLog::Verbose, "OvServerClient got command %s", data->name.c_str());
    serve(*data, packet);
  }
}

const OvServerData* OvServerClient::findData(int number) const {
  const OvServerData* const data = dataTable_->find(number);
  if (data == nullptr) {
    OvLog::log(OvLog::Terse, "OvServerClient got request for command %d which doesn't exist",
               number);
  }
  return data;
}

OvServerClient::Requests::iterator OvServerClient::findRequest(int number) {
  return std::find_if(requests_.begin(), requests_.end(),
                      [number](const auto& request) { return request.getData().number == number; });
}

void OvServerClient::serve(const OvServerData& data, OvNetPacket* request) {
  pushCommand(data.number);
  if (data.functor != nullptr) {
    data.functor->invoke(this, request);
  }
  popCommand();
}

void OvServerClient::popCommand() {
  if (commandStack_.empty()) {
    OvLog::log(OvLog::Terse,
               "OvServerClient::popCommand: popCommand tried to be called when stack empty.");
    return;
  }
  commandStack_.pop_back();
}

bool OvServerClient::sendPacket(OvNetPacket* packet) {
  if (state_ == STATE_CLIENT_CLOSED) {
    return false;
  }
  if (packet->getCommand() == 0) {
    if (commandStack_.empty()) {
      OvLog::log(OvLog::Terse,
                 "OvServerClient::sendPacket: packet to send has no command and we have no command "
                 "in the stack");
    }
    packet->setCommand(getCommand());
  }
  packet->finalize();
  return true;
}

bool OvServerClient::sendPacketTcp(OvNetPacket* packet) {
  return sendPacket(packet) && tcpSender_.sendPacket(packet);
}

bool OvServerClient::sendPacketUdp(OvNetPacket* packet) {
  if (tcpOnly_) {
    return sendPacketTcp(packet);
  }
  return sendPacket(packet) && sendUdpCB_ != nullptr &&
         sendUdpCB_->invokeWithResult(packet, &udpAddress_);
}

void OvServerClient::sendCommand(OvServerCommands::Command command) {
  OvNetPacket packet;
  packet.setCommand(command);
  sendPacketTcp(&packet);
}

void OvServerClient::sendUdpIntroduction() {
  OvNetPacket packet;
  packet.setCommand(OvServerCommands::UDP_INTRODUCTION);
  packet.writeUInt32(introKey_);
  sendPacketUdp(&packet);
}

void OvServerClient::sendListPacket() {
  const std::vector<const OvServerData*> entries = dataTable_->entries();
  sendList(OvServerCommands::LIST, entries, &OvServerData::name, &OvServerData::description);
  sendList(OvServerCommands::LISTARGUMENTS, entries, &OvServerData::argumentDescription,
           &OvServerData::returnDescription);
}

void OvServerClient::sendList(OvServerCommands::Command command,
                              const std::vector<const OvServerData*>& entries,
                              std::string OvServerData::*first, std::string OvServerData::*second) {
  OvNetPacket packet;
  packet.setCommand(command);
  packet.writeUInt16(entries.size());
  for (const OvServerData* const entry : entries) {
    packet.writeUInt16(entry->number);
    packet.writeString((entry->*first).c_str());
    packet.writeString((entry->*second).c_str());
  }
  sendPacketTcp(&packet);
}

void OvServerClient::shutdown() {
  sendCommand(OvServerCommands::SHUTDOWN);
  tcpSender_.sendData();
}

std::string OvServerClient::peerText() const {
  return OvSocket::addressToText(tcpSocket_.getAddress());
}
