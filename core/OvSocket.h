#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Format.h"
#include "core/Platform.h"

/// One IPv4 socket, TCP or UDP. For one thread at a time.
///
/// An operation that fails returns false, keeps a text for `getErrorText` and mostly prints the
/// system's error on standard error. The socket may stay open then, until `close`.
class OvSocket {
public:
  enum Type : int { TypeUdp, TypeTcp, TypeUnknown };

  /// Why `connect` failed.
  enum Error : int { ErrorNone, ErrorNetwork, ErrorHost, ErrorNoRoute, ErrorRefused };

  OvSocket() = default;

  /// Calls `open`. Without `doClose`, `close` only forgets the descriptor.
  OvSocket(int port, bool doClose, Type type);

  ~OvSocket();
  OvSocket(const OvSocket&) = delete;
  OvSocket& operator=(const OvSocket&) = delete;

  /// Start and end the platform's socket layer.
  static bool init();
  static void shutdown();

  /// A new socket, bound to `port` on all interfaces; a TCP socket also listens. This machine's
  /// own name must resolve.
  bool open(int port, Type type);

  /// A new, unbound socket.
  bool create(Type type);

  /// Binds to the first free port from `startPort` up to 64999.
  bool bindFirstFreePort(int startPort);

  /// Accepts a pending connection into `other`. On a non-blocking socket it also succeeds when
  /// none is pending, and leaves `other` closed. Of failures in a row only the first is printed.
  bool accept(OvSocket* other);

  /// Takes over the descriptor of `other`, the duty to close it, its address and its type.
  void takeOver(OvSocket* other);

  bool close();

  /// Lingers for `seconds` on closing; 0 switches that off.
  bool setLinger(int seconds);
  bool setNonBlock();

  /// Has TCP send each write at once, where it would hold a small one back until the one before it
  /// is acknowledged.
  bool setNoDelay();

  /// Reads the socket's local address into the stored one.
  bool getSockName();

  /// Receives up to `size` bytes, after waiting at most `msWait` ms for them unless that is 0.
  /// Returns the count; 0 when the wait ran out or the peer has closed; or -1, see `lastError`.
  int read(void* buffer, std::size_t size, unsigned int msWait = 0);

  /// Whether a `read` would find something now: bytes, the end of the connection or an error.
  bool hasInput() const { return waitUntil(Readiness::Readable, 0); }

  /// Sends what the socket takes at once. Returns the count, which may be short or 0, or -1.
  int write(const void* data, std::size_t size);

  /// One datagram. Both return its size or -1. One that is received is cut to `size`.
  int sendTo(const void* data, std::size_t size, const sockaddr_in* address);
  int recvFrom(void* buffer, std::size_t size, sockaddr_in* sender);

  /// The platform's code for the calling thread's last socket failure, and whether a code means
  /// only that a non-blocking socket is not ready.
  static int lastError();
  static bool isWouldBlock(int error);

  bool isOpen() const { return descriptor_ != kNoSocket; }
  NativeSocket getDescriptor() const { return descriptor_; }
  Type getType() const { return type_; }
  Error getErrorCode() const { return errorCode_; }
  const std::string& getErrorText() const { return errorText_; }

  /// The stored address: the peer's on a connected or accepted socket, else the local one.
  const in_addr& getAddress() const { return address_.sin_addr; }

  /// The stored port, in network byte order.
  std::uint16_t getPort() const { return address_.sin_port; }

  /// Dotted: this machine's address once bound, the peer's once accepted, else "none".
  const std::string& getAddressText() const { return addressText_; }

  static constexpr std::size_t maxHostNameLength() { return kHostNameLength; }
  static bool lookupHostAddress(const char* name, in_addr& address);

  /// Empty when the name cannot be read.
  static std::string getLocalHostName();

  /// Dotted. The second form needs 16 bytes.
  static std::string addressToText(const in_addr& address);
  static void addressToText(const in_addr& address, char* text);

  static std::uint16_t toNetworkOrder(int port);
  static std::uint16_t toHostOrder(int port);

  // The rest is in the client's build only.

  /// Calls `connect`.
  OvSocket(const char* host, int port, Type type);

  /// A new socket, connected to `host`; null means this machine.
  bool connect(const char* host, int port, Type type);

  /// Connect the existing socket.
  bool connectTo(const char* host, int port);
  bool connectToAddress(const sockaddr_in* address);

  /// Takes over a descriptor that was made elsewhere.
  bool adoptDescriptor(NativeSocket descriptor, bool doClose);

  bool setBroadcast();
  bool setReuseAddress();

  /// The official name, or else the dotted address, cut to `maxHostNameLength` bytes.
  static bool lookupHostName(const in_addr& address, char* name);

  /// Writes the formatted text, cut to 509 characters, and "\n\r". The result is that of `write`.
  int writeLine(const char* format, ...) ORVO_PRINTF(2, 3);

  /// Collects a line from a terminal-style peer on a non-blocking socket, without the telnet
  /// negotiation before it. Returns the line, valid until the next call; an empty text while the
  /// line is incomplete; null when the peer has gone or the line exceeds 511 characters.
  const char* readString();

  /// Sends the peer what it has typed since the last call, unless it speaks telnet.
  void echoPendingInput();

  void initLineReader() { line_ = LineReader(); }

private:
  struct LineReader {
    static constexpr int kSize = 512;

    char lineBuffer[kSize] = {};
    int linePosition = 0;
    int echoPosition = 0;
    bool sawTelnetBytes = false;
    bool newlinePending = false;
    bool echoedSomething = false;
  };

  enum class Readiness { Readable, Writable };

  /// Keeps `text`, prints the system's error after `prefix`, and returns false.
  bool fail(std::string text, const char* prefix);

  bool makeDescriptor(Type type);
  bool prepareToBind();
  bool bindTo(int port);
  bool failToBind(int port);
  bool setPeer(const char* host, int port, Error* code);
  bool setOption(int level, int option, const void* value, NativeAddressLength size,
                 const char* failure);
  bool readLocalAddress();
  const char* finishLine(int length);

  // The platform's part, with `init`, `shutdown`, `create`, `lastError` and `isWouldBlock`.
  static NativeSocket createNative(int socketType);
  static void printLastError(const char* prefix);
  static bool wasDatagramCut();
  bool closeNative();
  bool setNonBlockNative();
  bool waitUntil(Readiness readiness, unsigned int msWait) const;
  int sendNative(const void* data, std::size_t size);

  NativeSocket descriptor_ = kNoSocket;
  Type type_ = TypeUnknown;
  bool doClose_ = true;
  bool nonBlocking_ = false;
  bool acceptFailing_ = false;  ///< the last accept failed
  sockaddr_in address_{};
  std::string addressText_ = "none";
  Error errorCode_ = ErrorNone;
  std::string errorText_;
  LineReader line_;
};
