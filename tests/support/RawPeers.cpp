/*
 * Plays either end of the handshake step by step, then exchanges requests and replies. The
 * server's introduction gives its UDP port and two keys, and the client answers with its own port.
 * The lists that follow give each name the number that later serves as its command. UDP is then
 * proved in each direction by a datagram that carries one of the keys and a confirmation by TCP.
 * Each step blocks and stores what later ones use, so their order matters.
 */
#include "tests/support/RawPeers.h"

#include <stdexcept>
#include <utility>

using std::chrono::milliseconds;

namespace {

constexpr int kFirstNumber = 256;

// Compares the whole data, so surplus bytes fail as well as a wrong key.
void requireKey(const RawPacket& introduction, std::uint32_t key) {
  if (introduction.data != u32Field(key)) {
    throw std::runtime_error("a UDP introduction has the wrong key");
  }
}

struct ListEntry {
  int number;
  std::string first;
  std::string second;
};

// The data is a count, then for each entry a number and two terminated texts. With one entry of
// 256, "ab" and "c", the number is at 2, the texts are at 4 and 7, and offset ends at 9. Data that
// stops short throws from the readers.
std::vector<ListEntry> entriesOf(const RawPacket& list) {
  std::vector<ListEntry> entries(list.u16At(0));
  std::size_t offset = 2;
  for (ListEntry& entry : entries) {
    entry.number = list.u16At(offset);
    entry.first = list.textAt(offset += 2);
    entry.second = list.textAt(offset += entry.first.size() + 1);
    offset += entry.second.size() + 1;
  }
  return entries;
}

}  // namespace

void RawClient::readIntroduction() {
  const RawPacket introduction = tcp.expect(from_server::kIntroduction);
  version = introduction.textAt(0);
  // The text's length moves all that follows: after "alpha" the port is at 6 and the keys are at 8
  // and 12.
  const std::size_t offset = version.size() + 1;
  serverUdpPort = introduction.u16At(offset);
  authKey = introduction.u32At(offset + 2);
  introKey = introduction.u32At(offset + 6);
}

void RawClient::handshake(Way replies) {
  readIntroduction();
  if (replies == Way::Tcp) {
    // This has to precede the introduction, after which the server goes on to connect.
    tcp.send({from_client::kTcpOnly, {}});
  }
  tcp.send({from_client::kIntroduction, u16Field(udp.port())});
  tcp.expect(from_server::kConnected);
  readLists();
  if (replies == Way::Tcp) {
    requireKey(tcp.expect(from_server::kUdpIntroduction), introKey);
    return;
  }

  requireKey(udp.expect(from_server::kUdpIntroduction), introKey);
  tcp.send({from_client::kUdpConfirmation, {}});
  udp.send(serverUdpPort, {from_client::kUdpIntroduction, u32Field(authKey)});
  // The server answers our datagram with a second introduction by UDP and a confirmation by TCP.
  // Both are read here, or a later receive would return them.
  requireKey(udp.expect(from_server::kUdpIntroduction), introKey);
  tcp.expect(from_server::kUdpConfirmation);
}

void RawClient::readLists() {
  const std::vector<ListEntry> names = entriesOf(tcp.expect(from_server::kList));
  const std::vector<ListEntry> arguments = entriesOf(tcp.expect(from_server::kListArguments));
  for (std::size_t index = 0; index < names.size(); ++index) {
    // The sizes are compared first, so that arguments is not indexed past its end.
    if (arguments.size() != names.size() || arguments[index].number != names[index].number) {
      throw std::runtime_error("the two lists do not match");
    }
    list.push_back({names[index].number, names[index].first, names[index].second,
                    arguments[index].first, arguments[index].second});
  }
}

int RawClient::numberOf(const std::string& name) const {
  for (const Data& data : list) {
    if (data.name == name) {
      return data.number;
    }
  }
  throw std::runtime_error("the server does not list " + name);
}

std::vector<std::string> RawClient::names() const {
  std::vector<std::string> all;
  for (const Data& data : list) {
    all.push_back(data.name);
  }
  return all;
}

// The data's number is itself the command here, while request and requestStop send it as the first
// field of a fixed command. All three throw for a name that is not listed.
void RawClient::requestOnce(const std::string& name, const Bytes& argument) {
  tcp.send({numberOf(name), argument});
}

void RawClient::request(const std::string& name, int interval, const Bytes& argument) {
  tcp.send({from_client::kRequest, u16Field(numberOf(name)) + u32Field(interval) + argument});
}

void RawClient::requestStop(const std::string& name) {
  tcp.send({from_client::kRequestStop, u16Field(numberOf(name))});
}

// Both sockets are tried before the first wait, so a limit of 0 still returns what is already
// there, TCP first. Part of a TCP packet also ends a wait; the bytes stay in tcp and the loop goes
// round again. An ended connection stops the loop, since it would count as readable forever.
std::optional<RawPacket> RawClient::receive(milliseconds limit) {
  const Deadline deadline(limit);
  do {
    if (std::optional<RawPacket> packet = tcp.receive(milliseconds(0))) {
      lastWay = Way::Tcp;
      return packet;
    }
    if (std::optional<RawPacket> packet = udp.receive(milliseconds(0))) {
      lastWay = Way::Udp;
      return packet;
    }
  } while (!tcp.hasEnded() && RawSocket::waitForInput({&tcp, &udp}, deadline.left()));
  return std::nullopt;
}

std::optional<RawPacket> RawClient::receiveReply(const std::string& name, milliseconds limit) {
  const int number = numberOf(name);
  // One deadline covers all the discarded packets, so a stream of other data cannot prolong the
  // wait.
  const Deadline deadline(limit);
  do {
    std::optional<RawPacket> packet = receive(deadline.left());
    if (!packet || packet->command == number) {
      return packet;
    }
  } while (deadline.left().count() > 0);
  return std::nullopt;
}

RawPacket RawClient::expectReply(const std::string& name) {
  std::optional<RawPacket> reply = receiveReply(name);
  if (!reply) {
    throw std::runtime_error("no reply for " + name);
  }
  return std::move(*reply);
}

void RawServer::serveHandshake(const std::vector<std::string>& names) {
  accept();
  exchangeIntroductions();
  sendConnectedAndLists(names);
  if (!clientWantsTcpOnly) {
    proveUdpToClient();
    confirmUdpFromClient();
  }
}

void RawServer::accept() {
  // The assignment closes an earlier client's connection and drops its unread bytes. What that
  // client told is reset with it.
  tcp = listener.accept();
  clientUdpPort = 0;
  clientWantsTcpOnly = false;
}

void RawServer::exchangeIntroductions() {
  tcp.send({from_server::kIntroduction,
            textField("alpha") + u16Field(udp.port()) + u32Field(kAuthKey) + u32Field(kIntroKey)});
  std::optional<RawPacket> answer = tcp.receive();
  if (answer && answer->command == from_client::kTcpOnly) {
    clientWantsTcpOnly = true;
    answer = tcp.receive();
  }
  if (!answer || answer->command != from_client::kIntroduction) {
    throw std::runtime_error("the client did not introduce itself");
  }
  // sendUdp needs this port, so no datagram can go to the client before this step.
  clientUdpPort = answer->u16At(0);
}

void RawServer::sendConnectedAndLists(const std::vector<std::string>& names) {
  Bytes list = u16Field(static_cast<int>(names.size()));
  // Copies only the count, which both lists share. For two names, each list then holds the numbers
  // 256 and 257 in the same order, as RawClient::readLists demands.
  Bytes arguments = list;
  int number = kFirstNumber;
  for (const std::string& name : names) {
    list = list + u16Field(number) + textField(name) + textField("about " + name);
    arguments = arguments + u16Field(number) + textField("") + textField("");
    ++number;
  }
  tcp.send({from_server::kConnected, {}});
  tcp.send({from_server::kList, list});
  tcp.send({from_server::kListArguments, arguments});
}

void RawServer::proveUdpToClient() {
  sendUdp({from_server::kUdpIntroduction, u32Field(kIntroKey)});
  tcp.expect(from_client::kUdpConfirmation);
}

void RawServer::confirmUdpFromClient() {
  requireKey(udp.expect(from_client::kUdpIntroduction), kAuthKey);
  tcp.send({from_server::kUdpConfirmation, {}});
}
