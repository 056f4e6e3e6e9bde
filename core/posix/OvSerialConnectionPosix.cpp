#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdio>

#include "core/OvLog.h"
#include "core/OvSerialConnection.h"
#include "core/posix/Poll.h"

namespace {

// Requests that only some serial drivers know: they stamp received bytes with their arrival time.
constexpr unsigned long StartReceiveStampsRequest = 0x5481;
constexpr unsigned long GetReceiveStampRequest = 0x5480;

constexpr useconds_t kWriteRetryDelayUs = 10;

constexpr struct {
  int rate;
  int code;
} kSpeeds[] = {
    {300, B300},   {1200, B1200},   {1800, B1800},   {2400, B2400},   {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

bool logFailure(const char* message) {
  OvLog::logString(OvLog::Terse, message);
  return false;
}

void makeRaw(termios& settings) {
  settings.c_lflag &= ~(ISIG | ICANON | ECHO | IEXTEN);
  settings.c_iflag &= ~(BRKINT | INPCK | ISTRIP | ICRNL | IXON);
  settings.c_cflag = (settings.c_cflag & ~(PARENB | CSIZE)) | CS8;
  settings.c_oflag &= ~OPOST;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
}

bool isModemLineRaised(int port, int line) {
  int lines = 0;
  if (ioctl(port, TIOCMGET, &lines) != 0) {
    std::perror("ioctl: TIOCMGET");
    return false;
  }
  return (lines & line) != 0;
}

}  // namespace

int OvSerialConnection::open() {
  if (status_ == StatusOpen) {
    OvLog::log(OvLog::Terse, "OvSerialConnection::open: Serial port already open");
    return OpenAlreadyOpen;
  }
  port_ = ::open(portName_.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY);
  if (port_ == kNoSerialPort) {
    OvLog::log(OvLog::Terse, "OvSerialConnection::open: Could not open serial port '%s'",
               portName_.c_str());
    return OpenCouldNotOpenPort;
  }

  termios settings{};
  if (tcgetattr(port_, &settings) != 0) {
    return failOpen("OvSerialConnection::open: Could not get port data to set up port",
                    OpenCouldNotSetupPort);
  }
  makeRaw(settings);
  if (tcsetattr(port_, TCSAFLUSH, &settings) != 0) {
    return failOpen("OvSerialConnection::open: Could not set up port", OpenCouldNotSetupPort);
  }

  // The two setters below touch only a port that counts as open.
  status_ = StatusOpen;
  if (rateToBaud(baud_) == -1) {
    return failOpen("OvSerialConnection::open: Invalid baud rate.", OpenInvalidBaudRate);
  }
  if (!setBaud(baud_)) {
    return failOpen("OvSerialConnection::open: Could not set baud rate.", OpenCouldNotSetBaud);
  }
  if (!setHardwareControl(hardwareControl_)) {
    return failOpen("OvSerialConnection::open: Could not set hardware control.",
                    OpenCouldNotSetupPort);
  }
  OvLog::log(OvLog::Verbose,
             "OvSerialConnection::open: Successfully opened and configured serial port.");
  return OpenSuccess;
}

int OvSerialConnection::failOpen(const char* message, OpenResult result) {
  logFailure(message);
  close();
  status_ = StatusOpenFailed;
  return result;
}

bool OvSerialConnection::close() {
  status_ = StatusClosed;
  if (port_ == kNoSerialPort) {
    return true;
  }
  const bool closed = ::close(port_) == 0;
  port_ = kNoSerialPort;
  OvLog::logString(OvLog::Verbose,
                   closed ? "OvSerialConnection::close: Successfully closed serial port."
                          : "OvSerialConnection::close: Unsuccessfully closed serial port.");
  return closed;
}

bool OvSerialConnection::applyBaud() {
  const int code = rateToBaud(baud_);
  if (code == -1) {
    return false;
  }
  termios settings{};
  if (tcgetattr(port_, &settings) != 0) {
    return logFailure("OvSerialConnection::setBaud: Could not get port data.");
  }
  if (cfsetospeed(&settings, code) != 0) {
    return logFailure(
        "OvSerialConnection::setBaud: Could not set output baud rate on termios struct.");
  }
  if (cfsetispeed(&settings, code) != 0) {
    return logFailure(
        "OvSerialConnection::setBaud: Could not set input baud rate on termios struct.");
  }
  if (tcsetattr(port_, TCSAFLUSH, &settings) != 0) {
    return logFailure("OvSerialConnection::setBaud: Could not set baud rate.");
  }
  int rate = baud_;
  receiveTimes_ = ioctl(port_, StartReceiveStampsRequest, &rate) == 0;
  return true;
}

bool OvSerialConnection::setHardwareControl(bool hardwareControl) {
  hardwareControl_ = hardwareControl;
  if (status_ != StatusOpen) {
    return true;
  }
  termios settings{};
  const bool known = tcgetattr(port_, &settings) == 0;
  settings.c_cflag = hardwareControl ? settings.c_cflag | CRTSCTS : settings.c_cflag & ~CRTSCTS;
  return (known && tcsetattr(port_, TCSAFLUSH, &settings) == 0) ||
         logFailure("OvSerialConnection::setHardwareControl: Could not set hardware control.");
}

int OvSerialConnection::read(char* buffer, unsigned int size, unsigned int msWait) {
  if (port_ == kNoSerialPort) {
    logFailure("OvSerialConnection::read:  Connection invalid.");
    return -1;
  }

  const OvTime start;
  long long msLeft = msWait;
  unsigned int count = 0;
  while (count < size && msLeft >= 0 && pollFor(port_, POLLIN, msLeft)) {
    const ssize_t got = ::read(port_, buffer + count, size - count);
    if (got < 0) {
      logFailure("OvSerialConnection::read:  Blocking read failed.");
      break;
    }
    count += got;
    msLeft = static_cast<long long>(msWait) - std::max(start.mSecSince(), 0);
    if (got == 0) {
      // A line that has hung up is readable for ever. Callers pace themselves by this wait.
      pollFor(kNoSerialPort, 0, std::max(msLeft, 0LL));
      break;
    }
  }
  return static_cast<int>(count);
}

int OvSerialConnection::write(const char* data, unsigned int size) {
  if (port_ == kNoSerialPort) {
    logFailure("OvSerialConnection::write: Connection invalid.");
    return -1;
  }
  ssize_t written = ::write(port_, data, size);
  if (written < 0 && errno == EAGAIN) {
    usleep(kWriteRetryDelayUs);
    written = ::write(port_, data, size);
  }
  if (written < 0) {
    const int error = errno;
    logFailure("OvSerialConnection::write: Error on writing.");
    errno = error;
    std::perror("OvSerialConnection::write:");
  }
  return static_cast<int>(written);
}

OvTime OvSerialConnection::getReceiveTime(int index) {
  OvTime time;
  // The seconds field carries the byte's number to the driver.
  timeval stamp{index, 0};
  if (port_ != kNoSerialPort && receiveTimes_ &&
      ioctl(port_, GetReceiveStampRequest, &stamp) == 0) {
    time.setSec(static_cast<int>(stamp.tv_sec));
    time.setMSec(static_cast<int>(stamp.tv_usec / 1000));
  }
  return time;
}

bool OvSerialConnection::isCarrierDetected() {
  return isModemLineRaised(port_, TIOCM_CAR);
}

bool OvSerialConnection::isClearToSend() {
  return isModemLineRaised(port_, TIOCM_CTS);
}

int OvSerialConnection::rateToBaud(int rate) {
  for (const auto& speed : kSpeeds) {
    if (speed.rate == rate) {
      return speed.code;
    }
  }
  logFailure("OvSerialConnection::rateToBaud: Did not know baud for rate.");
  return -1;
}

int OvSerialConnection::baudToRate(int code) {
  for (const auto& speed : kSpeeds) {
    if (speed.code == code) {
      return speed.rate;
    }
  }
  logFailure("OvSerialConnection:baudToRate: Did not know rate for baud.");
  return -1;
}
