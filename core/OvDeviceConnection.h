#pragma once

#include "core/OvBasePacket.h"
#include "core/OvTime.h"

/// A device that carries a stream of bytes. For one thread at a time.
class OvDeviceConnection {
public:
  enum Status : int {
    StatusNeverOpened = 1,
    StatusOpen,
    StatusOpenFailed,
    StatusClosed,
    StatusClosedOnError,
  };

  OvDeviceConnection() = default;
  virtual ~OvDeviceConnection() = default;
  OvDeviceConnection(const OvDeviceConnection&) = delete;
  OvDeviceConnection& operator=(const OvDeviceConnection&) = delete;

  /// Opens the device with the settings already made.
  virtual bool openConnection() = 0;

  virtual bool close() { return false; }

  /// A Status.
  virtual int getStatus() = 0;

  /// Reads until `size` bytes are in or `msWait` ms have passed. Returns the count, or -1.
  virtual int read(char* buffer, unsigned int size, unsigned int msWait = 0) = 0;

  /// Returns the count written, which may be short, or -1.
  virtual int write(const char* data, unsigned int size) = 0;

  /// Writes the whole packet, header and footer included. One that overflowed is refused with -1.
  virtual int writePacket(const OvBasePacket* packet);

  /// The text for a result of the device's own open operation.
  virtual const char* getOpenErrorText(int code) = 0;

  /// When received byte number `index` arrived; the current time unless `hasReceiveTimes`.
  virtual OvTime getReceiveTime(int index) = 0;
  virtual bool hasReceiveTimes() = 0;

  /// The text of a Status; null for any other number.
  static const char* getStatusText(int status);
};
