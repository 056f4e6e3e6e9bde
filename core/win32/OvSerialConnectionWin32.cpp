#include "core/OvLog.h"
#include "core/OvSerialConnection.h"

bool OvSerialConnection::applyBaud() {
  DCB settings{};
  settings.DCBlength = sizeof settings;
  if (!GetCommState(port_, &settings)) {
    OvLog::log(OvLog::Terse, "OvSerialConnection::setBaud: Could not get port Data.");
    return false;
  }
  settings.BaudRate = baud_;
  if (!SetCommState(port_, &settings)) {
    OvLog::log(OvLog::Terse, "OvSerialConnection::setBaud: Could not set port Data.");
    return false;
  }
  return true;
}

// Opening, reading and writing are for a subclass to supply, and so is closing the port it opened.

int OvSerialConnection::open() {
  return status_ == StatusOpen ? OpenAlreadyOpen : OpenCouldNotOpenPort;
}

bool OvSerialConnection::close() {
  status_ = StatusClosed;
  return true;
}

int OvSerialConnection::read(char* /*buffer*/, unsigned int /*size*/, unsigned int /*msWait*/) {
  return -1;
}

int OvSerialConnection::write(const char* /*data*/, unsigned int /*size*/) {
  return -1;
}

OvTime OvSerialConnection::getReceiveTime(int /*index*/) {
  return {};
}
