#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/RawSockets.h"

// The two ends of the request protocol, independent of the library. Each is driven step by step by
// the test's thread, and throws as the sockets do when the other end breaks the protocol.

enum class Way { Tcp, Udp };

/// A client for a server under test:
///
///     RawClient client(7070);
///     client.handshake();
///     client.requestOnce("sendVideo", {90});
///     const RawPacket reply = client.expectReply("sendVideo");
class RawClient {
public:
  struct Data {
    int number = 0;
    std::string name;
    std::string description;
    std::string argumentDescription;
    std::string returnDescription;
  };

  /// Connects by TCP, and says nothing yet.
  explicit RawClient(int port, const std::string& host = kLoopback) : tcp(port, host) {}

  /// The first step of `handshake`, for a test that takes the others itself.
  void readIntroduction();

  /// The whole handshake, after which nothing is left unread. Way::Tcp asks for TCP only.
  void handshake(Way replies = Way::Udp);

  /// Of a listed name.
  int numberOf(const std::string& name) const;
  std::vector<std::string> names() const;

  void requestOnce(const std::string& name, const Bytes& argument = {});
  void request(const std::string& name, int interval, const Bytes& argument = {});
  void requestStop(const std::string& name);

  /// The next packet by either way; `lastWay` says which.
  std::optional<RawPacket> receive(std::chrono::milliseconds limit = kPatience);

  /// The next reply for that data, by either way. Other packets before it are discarded.
  std::optional<RawPacket> receiveReply(const std::string& name,
                                        std::chrono::milliseconds limit = kPatience);
  RawPacket expectReply(const std::string& name);

  RawTcp tcp;
  RawUdp udp;
  Way lastWay = Way::Tcp;

  // What the server has told.
  std::string version;
  int serverUdpPort = 0;
  std::uint32_t authKey = 0;
  std::uint32_t introKey = 0;
  std::vector<Data> list;

private:
  void readLists();
};

/// A server for one client under test at a time, whose `blockingConnect` runs in another thread or
/// process:
///
///     RawServer server;
///     ... the client connects to server.port() ...
///     server.serveHandshake({"videoSize", "sendVideo"});
///     server.tcp.expect(257);
///     server.sendUdp({257, frame});
class RawServer {
public:
  static constexpr std::uint32_t kAuthKey = 0xA1B2C3D4;
  static constexpr std::uint32_t kIntroKey = 0x89ABCDEF;

  /// Listens; port 0 is any free one.
  explicit RawServer(int port = 0, const std::string& host = kLoopback)
      : listener(port, host), udp(0, host) {}

  int port() const { return listener.port(); }

  /// Accepts a client and takes it through the whole handshake, after which nothing is left unread.
  /// `names` get the numbers from 256 up. UDP is confirmed unless the client asks for TCP only.
  void serveHandshake(const std::vector<std::string>& names);

  // Its steps, for a test that strays from them.

  void accept();
  void exchangeIntroductions();
  void sendConnectedAndLists(const std::vector<std::string>& names);

  /// Introduces our UDP socket and waits for the client's confirmation.
  void proveUdpToClient();

  /// Waits for the client's UDP introduction and confirms it.
  void confirmUdpFromClient();

  void sendUdp(const RawPacket& packet) { udp.send(clientUdpPort, packet); }

  RawListener listener;
  RawTcp tcp;
  RawUdp udp;

  // What the client has told.
  int clientUdpPort = 0;
  bool clientWantsTcpOnly = false;
};
