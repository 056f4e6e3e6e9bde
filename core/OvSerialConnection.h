#pragma once

#include <string>

#include "core/OvDeviceConnection.h"
#include "core/Platform.h"

/// A serial port in raw mode, 8 bits without parity. The rate and the flow control apply at once to
/// an open port, otherwise at the next `open`. Failures are logged.
///
/// The server's build only sets the rate, of a port that a subclass has opened.
class OvSerialConnection : public OvDeviceConnection {
public:
  enum OpenResult : int {
    OpenSuccess,
    OpenCouldNotOpenPort,
    OpenCouldNotSetupPort,
    OpenInvalidBaudRate,
    OpenCouldNotSetBaud,
    OpenAlreadyOpen,
  };

  ~OvSerialConnection() override;

  /// Null means the first serial port.
  void setPortName(const char* name);
  const char* getPortName() const { return portName_.c_str(); }

  /// Both return an OpenResult.
  int open();
  int openPort(const char* name);

  /// In bits per second. The rate is stored even when the port refuses it.
  bool setBaud(int rate);
  int getBaud() const { return baud_; }

  bool openConnection() override { return open() == OpenSuccess; }
  bool close() override;
  int getStatus() override { return status_; }
  int read(char* buffer, unsigned int size, unsigned int msWait = 0) override;
  int write(const char* data, unsigned int size) override;
  const char* getOpenErrorText(int code) override;
  OvTime getReceiveTime(int index) override;
  bool hasReceiveTimes() override { return receiveTimes_; }

  // The rest is in the client's build only.

  /// RTS/CTS flow control.
  bool setHardwareControl(bool hardwareControl);
  bool getHardwareControl() const { return hardwareControl_; }

  /// The modem lines; false when they cannot be read.
  bool isCarrierDetected();
  bool isClearToSend();

  /// Between bits per second and termios speed codes; -1 for what the library does not offer.
  static int rateToBaud(int rate);
  static int baudToRate(int code);

protected:
  NativeSerialPort port_ = kNoSerialPort;
  int status_ = StatusNeverOpened;

private:
  // The platform's part.
  bool applyBaud();
  int failOpen(const char* message, OpenResult result);

  std::string portName_ = "none";
  int baud_ = 9600;
  bool hardwareControl_ = false;
  bool receiveTimes_ = false;
};
