// The loop, sending, and the requests for named data.

#include "net/OvClientBase.h"

#include <mutex>

#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "net/Datagrams.h"

OvClientBase::OvClientBase() {
  tcpSender_.setSocket(&tcpSocket_);
  tcpReceiver_.setSocket(&tcpSocket_);
  tcpReceiver_.setProcessPacketCB(&processPacketCB_);
  udpReceiver_.setSocket(&udpSocket_);
  udpReceiver_.setProcessPacketCB(&processPacketUdpCB_);
}

OvClientBase::~OvClientBase() {
  stopAndWait();
}

void* OvClientBase::runThread(void* /*argument*/) {
  while (isRunning()) {
    {
      const std::lock_guard guard(*this);
      loopOnce();
    }
    OvUtil::sleep(1);
  }
  return nullptr;
}

void OvClientBase::runInNewThread() {
  create(/*joinable=*/true, /*lowerPriority=*/false);
}

void OvClientBase::loopOnce() {
  if (hasConnection() && state_ != STATE_CONNECTION_LOST) {
    if (!tcpReceiver_.readData() || (!tcpOnlyFrom_ && !udpReceiver_.receivePacket())) {
      loseConnection("recv");
    }
    if (!tcpSender_.sendData()) {
      loseConnection("send");
    }
  }
  cycleCBs_.invokeAll();
}

void OvClientBase::loseConnection(const char* failedCall) {
  OvLog::log(OvLog::Normal, "Lost connection to server (couldn't %s).", failedCall);
  state_ = STATE_CONNECTION_LOST;
  requestStop();
  disconnectOnErrorCBs_.invokeAll();
}

void OvClientBase::addServerShutdownCB(OvFunctor* functor, int position) {
  if (!serverShutdownCBs_.add(functor, position)) {
    OvLog::log(OvLog::Terse, "OvClientBase::addServerShutdownCB: Invalid position");
  }
}

void OvClientBase::addDisconnectOnErrorCB(OvFunctor* functor, int position) {
  if (!disconnectOnErrorCBs_.add(functor, position)) {
    OvLog::log(OvLog::Terse, "OvClientBase::addDisconnectOnErrorCB: Invalid position");
  }
}

bool OvClientBase::hasConnection() const {
  return state_ != STATE_NOT_CONNECTED && state_ != STATE_CONNECT_FAILED;
}

bool OvClientBase::prepareToSend(OvNetPacket* packet) {
  if (!hasConnection()) {
    return false;
  }
  packet->finalize();
  return true;
}

bool OvClientBase::sendPacketTcp(OvNetPacket* packet) {
  return prepareToSend(packet) && tcpSender_.sendPacket(packet);
}

bool OvClientBase::sendPacketUdp(OvNetPacket* packet) {
  return prepareToSend(packet) && sendDatagram(udpSocket_, *packet, serverUdpAddress_);
}

bool OvClientBase::sendCommand(std::uint16_t command) {
  OvNetPacket packet;
  packet.setCommand(command);
  return sendPacketTcp(&packet);
}

OvClientData* OvClientBase::findData(const char* name) const {
  const auto found = nameToNumber_.find(name);
  return found != nameToNumber_.end() ? numberToData_.at(found->second).get() : nullptr;
}

OvClientData* OvClientBase::findDataToRequest(const char* name) const {
  OvClientData* const data = findData(name);
  if (data == nullptr) {
    OvLog::log(OvLog::Normal, "Requesting data for \"%s\" but no data with that name exists", name);
  }
  return data;
}

bool OvClientBase::hasData(const char* name) const {
  return findData(name) != nullptr;
}

void OvClientBase::logDataList() const {
  for (const auto& [number, data] : numberToData_) {
    OvLog::log(OvLog::Verbose, "Number %d, %zu functors", number, data->getFunctorList().size());
    OvLog::log(OvLog::Terse, "Data \"%s\" Description: \"%s\"", data->getName(),
               data->getDescription());
  }
}

bool OvClientBase::addHandler(const char* name, OvFunctor1<OvNetPacket*>* functor) {
  OvClientData* const data = findData(name);
  if (data == nullptr) {
    OvLog::log(OvLog::Normal,
               "OvClientBase::addHandler: There is no data by the name \"%s\" to handle", name);
    return false;
  }
  if (!data->getFunctorList().empty()) {
    OvLog::log(
        OvLog::Verbose,
        "OvClientBase::addHandler: There is already a functor for data \"%s\", adding anyways",
        name);
  }
  data->addFunctor(functor);
  return true;
}

bool OvClientBase::remHandler(const char* name, OvFunctor1<OvNetPacket*>* functor) {
  OvClientData* const data = findData(name);
  if (data == nullptr) {
    OvLog::log(OvLog::Normal, "OvClientBase::remHandler: There is no data \"%s\"", name);
    return false;
  }
  data->remFunctor(functor);
  return true;
}

bool OvClientBase::request(const char* name, int interval, OvNetPacket* argument) {
  const OvClientData* const data = findDataToRequest(name);
  if (data == nullptr) {
    return false;
  }

  OvNetPacket packet;
  packet.setCommand(OvClientCommands::REQUEST);
  packet.writeUInt16(data->getCommand());
  packet.writeInt32(interval);
  if (argument != nullptr) {
    if (argument->hasOverflowed()) {
      OvLog::log(OvLog::Terse, "Requesting data for \"%s\" but the argument is too long", name);
      return false;
    }
    argument->rewindRead();
    packet.writeData(argument->getBuffer() + argument->getHeaderLength(),
                     argument->getLength() - argument->getHeaderLength());
  }
  OvLog::log(OvLog::Verbose, "Requesting data for \"%s\"", name);
  return sendPacketTcp(&packet);
}

bool OvClientBase::requestStop(const char* name) {
  const OvClientData* const data = findData(name);
  if (data == nullptr) {
    OvLog::log(OvLog::Normal,
               "Requesting stop of data for \"%s\" but no data with that name exists", name);
    return false;
  }

  OvLog::log(OvLog::Verbose, "Requesting stop data for \"%s\"", name);
  OvNetPacket packet;
  packet.setCommand(OvClientCommands::REQUESTSTOP);
  packet.writeUInt16(data->getCommand());
  return sendPacketTcp(&packet);
}

bool OvClientBase::requestOnce(const char* name, OvNetPacket* packet) {
  const OvClientData* const data = findDataToRequest(name);
  if (data == nullptr) {
    return false;
  }

  OvLog::log(OvLog::Verbose, "Requesting data once for \"%s\"", name);
  if (packet == nullptr) {
    return sendCommand(data->getCommand());
  }
  packet->setCommand(data->getCommand());
  return sendPacketTcp(packet);
}
