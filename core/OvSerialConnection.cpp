/*
 * Holds the parts of a serial port that need no system calls: its name, the stored rate and the
 * texts of open errors. Opening, closing and applying the rate are left to the platform's part.
 */
#include "core/OvSerialConnection.h"

#include "core/OvUtil.h"

OvSerialConnection::~OvSerialConnection() {
  // Named in full because a destructor does not reach a subclass's override.
  OvSerialConnection::close();
}

void OvSerialConnection::setPortName(const char* name) {
  portName_ = name != nullptr ? name : OvUtil::SerialPort1;
}

int OvSerialConnection::openPort(const char* name) {
  setPortName(name);
  return open();
}

bool OvSerialConnection::setBaud(int rate) {
  baud_ = rate;
  // While the port is not open, storing the rate counts as success.
  return status_ != StatusOpen || applyBaud();
}

const char* OvSerialConnection::getOpenErrorText(int code) {
  switch (code) {
    case OpenCouldNotOpenPort:
      return "Could not open serial port.";
    case OpenCouldNotSetupPort:
      return "Could not set up serial port.";
    case OpenInvalidBaudRate:
      return "Baud rate invalid, could not set baud on serial port.";
    case OpenCouldNotSetBaud:
      return "Could not set baud rate on serial port.";
    case OpenAlreadyOpen:
      return "Serial port already open.";
    default:
      return "";
  }
}
