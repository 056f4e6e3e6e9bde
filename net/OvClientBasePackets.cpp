// What the client does with each packet that arrives.

#include <cstdio>

#include "core/OvLog.h"
#include "net/Datagrams.h"
#include "net/OvClientBase.h"

namespace {

constexpr std::size_t kLongestText = 511;
constexpr const char* kBogusSender = "Bogus UDP packet from";

// Steps over the whole of a longer text, so that the next field is read from its start.
std::string readText(OvNetPacket& packet) {
  std::string text;
  while (const char character = static_cast<char>(packet.readUInt8())) {
    // Of a text with 600 characters the first 511 are kept, and the other 89 are read but not
    // stored.
    if (text.size() < kLongestText) {
      text += character;
    }
  }
  return text;
}

void logUnknownPacket(const OvNetPacket& packet) {
  OvLog::log(OvLog::Terse, "OvClientBase got packet for %d which doesn't exist, packet was %d long",
             packet.getCommand(), packet.getLength());
  packet.logBytes();
  OvLog::log(OvLog::Terse, "Packet: ");
  for (int index = 0; index < packet.getLength(); ++index) {
    // Without the cast a byte from 0x80 up would print as a negative number where char is signed.
    OvLog::log(OvLog::Terse, " %d ", static_cast<unsigned char>(packet.getBuffer()[index]));
  }
}

}  // namespace

// Takes packets from TCP and, by way of processPacketUdp, datagrams from the server's address. The
// handshake moves the state from STATE_OPENED_SOCKET through STATE_EXCHANGED_INTROS and
// STATE_AWAITING_LIST to STATE_CONNECTED, driven by INTRODUCTION, CONNECTED and the first LIST. A
// shutdown is accepted in every state.
void OvClientBase::processPacket(OvNetPacket* packet) {
  const int command = packet->getCommand();
  if (state_ == STATE_OPENED_SOCKET && command != OvServerCommands::SHUTDOWN &&
      command != OvServerCommands::INTRODUCTION) {
    OvLog::log(OvLog::Terse,
               "OvClientBase: packet other than introduction received when in STATE_OPENED_SOCKET");
    return;
  }

  switch (command) {
    case OvServerCommands::SHUTDOWN:
      takeShutdown();
      break;
    case OvServerCommands::INTRODUCTION:
      if (isInState(STATE_OPENED_SOCKET,
                    "OvClientBase: introduction received when not in STATE_OPENED_SOCKET")) {
        takeIntroduction(packet);
      }
      break;
    case OvServerCommands::CONNECTED:
      if (isInState(STATE_EXCHANGED_INTROS,
                    "OvClientBase:: connected packet received not during STATE_EXCHANGED_INTROS")) {
        takeConnected();
      }
      break;
    case OvServerCommands::REJECTED:
      if (isInState(STATE_EXCHANGED_INTROS,
                    "OvClientBase:: rejected packet received not during STATE_EXCHANGED_INTROS")) {
        OvLog::log(OvLog::Terse, "Server rejected connection, failed.");
        setState(STATE_REJECTED);
      }
      break;
    case OvServerCommands::LIST:
      // The first list completes the handshake. A later one only brings its entries and leaves the
      // state alone.
      if (state_ == STATE_AWAITING_LIST) {
        setState(STATE_CONNECTED);
      }
      parseDataList(packet);
      break;
    case OvServerCommands::LISTENTRY:
      parseDataList(packet);
      break;
    default:
      processOtherPacket(packet);
  }
}

// The packets that have their place after the handshake.
void OvClientBase::processOtherPacket(OvNetPacket* packet) {
  const unsigned int command = packet->getCommand();
  if (state_ == STATE_EXCHANGED_INTROS) {
    OvLog::log(OvLog::Terse,
               "OvClientBase: we're in STATE_EXCHANGE_INTROS and recieved something other than "
               "connected or rejected.");
  } else if (command == OvServerCommands::UDP_CONFIRMATION) {
    // This test comes before the general one for STATE_CONNECTED below, so an early confirmation
    // gets its own complaint. It leaves the flag that awaitUdp watches unset.
    if (isInState(STATE_CONNECTED,
                  "OvClientBase: Udp Confirmation received when not in STATE_CONNECTED")) {
      OvLog::log(OvLog::Normal, "Clients udp connection to server confirmed.");
      udpConfirmedTo_ = true;
    }
  } else if (state_ != STATE_CONNECTED) {
    OvLog::log(OvLog::Verbose, "bogus packet of %u command %d long (probably after close)", command,
               packet->getLength());
  } else if (command == OvServerCommands::TCP_ONLY) {
    OvLog::log(OvLog::Normal, "Client told to only use tcp.");
    // The server speaks here of what it receives, so our sending direction changes and
    // tcpOnlyFrom_ does not.
    tcpOnlyTo_ = true;
  } else {
    takeReply(packet);
  }
}

// On a mismatch the callers drop the packet, so no step of the handshake runs twice or out of
// order.
bool OvClientBase::isInState(State expected, const char* complaint) const {
  if (state_ != expected) {
    OvLog::logString(OvLog::Terse, complaint);
  }
  return state_ == expected;
}

// The order matters: `disconnect` leaves STATE_NOT_CONNECTED behind, so the loss is recorded after
// it, and the callbacks come last to see the final state. The requestStop without a name is the
// task's own and ends the loop.
void OvClientBase::takeShutdown() {
  OvLog::log(OvLog::Normal, "Server shutting down and closed connection.");
  requestStop();
  disconnect();
  state_ = STATE_CONNECTION_LOST;
  serverShutdownCBs_.invokeAll();
}

void OvClientBase::takeIntroduction(OvNetPacket* packet) {
  const std::string version = readText(*packet);
  serverUdpPort_ = packet->readUInt16();
  OvLog::log(OvLog::Normal, "Connection to version %s with udp port %u", version.c_str(),
             static_cast<unsigned int>(serverUdpPort_));
  // The two keys serve opposite directions: authKey_ goes back to the server in our UDP
  // introduction, while introKey_ must turn up in the server's.
  authKey_ = packet->readUInt32();
  introKey_ = packet->readUInt32();

  // Covers a wish made before the handshake and a UDP socket that failed to open. In the second
  // case the port written below is 0.
  if (tcpOnlyFrom_) {
    sendCommand(OvClientCommands::TCP_ONLY);
  }
  OvNetPacket answer;
  answer.setCommand(OvClientCommands::INTRODUCTION);
  answer.writeUInt16(myUdpPort_);
  sendPacketTcp(&answer);
  setState(STATE_EXCHANGED_INTROS);
}

void OvClientBase::takeConnected() {
  OvLog::log(OvLog::Terse, "Client now connected to server.");
  setState(STATE_AWAITING_LIST);

  // The server's UDP introduction may have overtaken this packet, and its port is the true one.
  if (!udpConfirmedFrom_) {
    // serverUdpPort_ is kept in host order, while the address holds its port in network order.
    serverUdpAddress_.sin_port = OvSocket::toNetworkOrder(serverUdpPort_);
  }
  OvNetPacket introduction;
  introduction.setCommand(OvClientCommands::UDP_INTRODUCTION);
  introduction.writeUInt32(authKey_);
  sendPacketUdp(&introduction);
}

void OvClientBase::parseDataList(OvNetPacket* packet) {
  int count = packet->getCommand() == OvServerCommands::LIST ? packet->readUInt16() : 1;
  // A list cut short ends the loop early: if it claims 5 entries and holds 3, those 3 are taken
  // and the count stops at 2.
  for (; count > 0 && packet->canRead(sizeof(std::uint16_t)); --count) {
    takeListEntry(packet);
  }
}

void OvClientBase::takeListEntry(OvNetPacket* packet) {
  const int number = packet->readUInt16();
  const std::string name = readText(*packet);
  const std::string description = readText(*packet);
  OvLog::log(OvLog::Verbose, "OvClientBase: new entry number %d for data %s with description %s",
             number, name.c_str(), description.c_str());

  // The index operator adds a null entry for a new number, so null below means that the number was
  // free.
  std::shared_ptr<OvClientData>& entry = numberToData_[number];
  // A LIST that repeats a number under the same name is ordinary and passes quietly. A LISTENTRY
  // for a taken number is logged even if the name is the same, and so is a LIST that gives the
  // number another name.
  if (entry != nullptr &&
      (packet->getCommand() != OvServerCommands::LIST || entry->getName() != name)) {
    OvLog::log(OvLog::Normal,
               "OvClientBase: number %d is already taken by data %s and is being overwritten",
               number, entry->getName());
  }
  // A fresh object replaces the old one instead of changing it, so a run of handlers in takeReply
  // can finish on the old one.
  entry = std::make_shared<OvClientData>(name, description, number);
  nameToNumber_[name] = number;
}

void OvClientBase::takeReply(OvNetPacket* packet) {
  // A lookup with the index operator would add an empty entry for each unknown number.
  const auto found = numberToData_.find(packet->getCommand());
  if (found == numberToData_.end()) {
    logUnknownPacket(*packet);
    return;
  }

  // This copy of the pointer keeps the entry and its handler list alive while the handlers run,
  // even if one of them causes the map to replace it.
  const std::shared_ptr<const OvClientData> data = found->second;
  if (data->getFunctorList().empty()) {
    OvLog::log(OvLog::Verbose, "OvClientBase: No functor to handle command %d", data->getCommand());
  }
  data->getFunctorList().visitUntil([packet](OvClientData::Handler& handler) {
    // The handler before may have moved the read position, so each one starts again at the data.
    // Returning false lets the visit go on to the next.
    packet->rewindRead();
    handler.invoke(packet);
    return false;
  });
}

// An introduction is let through before the address check, because the server's port may still be
// unknown or differ from the one it named. takeUdpIntroduction checks the key and the host itself.
void OvClientBase::processPacketUdp(OvNetPacket* packet, sockaddr_in* sender) {
  if (packet->getCommand() == OvServerCommands::UDP_INTRODUCTION) {
    takeUdpIntroduction(packet, *sender);
  } else if (isSameHostAndPort(*sender, serverUdpAddress_)) {
    processPacket(packet);
  } else {
    printBogusSender(kBogusSender, *sender);
  }
}

void OvClientBase::takeUdpIntroduction(OvNetPacket* packet, const sockaddr_in& sender) {
  // Before STATE_EXCHANGED_INTROS the introduction over TCP has not been read, so introKey_ does
  // not belong to this connection yet.
  if (state_ != STATE_EXCHANGED_INTROS && state_ != STATE_AWAITING_LIST &&
      state_ != STATE_CONNECTED) {
    OvLog::log(OvLog::Terse, "Udp introduction packet received while not connected");
    return;
  }
  // Once confirmed, the address stays fixed, and a repeated introduction is not answered again.
  if (udpConfirmedFrom_) {
    return;
  }
  if (packet->readUInt32() != introKey_) {
    OvLog::log(OvLog::Terse, "Udp introduction packet received with wrong introKey");
    return;
  }
  // A server with several addresses may answer from another one. Its replies would be dropped, so
  // UDP must stay unconfirmed.
  if (!isSameHost(sender, serverUdpAddress_)) {
    printBogusSender(kBogusSender, sender);
    return;
  }

  // A different port is reported but accepted, since address translation on the way can change it.
  if (portOf(sender) != serverUdpPort_) {
    std::printf("ports don't match, said from server %d and given was %d\n", serverUdpPort_,
                portOf(sender));
    std::fflush(stdout);
  }
  // Both sides are in network order, so nothing is converted. From here on processPacketUdp
  // accepts datagrams from this port, and takeConnected leaves it alone if it runs later.
  serverUdpAddress_.sin_port = sender.sin_port;
  udpConfirmedFrom_ = true;
  sendCommand(OvClientCommands::UDP_CONFIRMATION);
  OvLog::log(OvLog::Normal, "Server connected to us on udp port %d", portOf(sender));
}
