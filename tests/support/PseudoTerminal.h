#pragma once

#include <termios.h>

#include <chrono>
#include <string>

#include "tests/support/Wait.h"

/// A pseudo-terminal: the code under test gets the device, and the test sits at the far end.
class PseudoTerminal {
public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& devicePath() const { return devicePath_; }

  /// An open descriptor of the device, which keeps it alive while others open and close it.
  int device() const { return device_; }
  termios deviceSettings() const;

  /// The far end's descriptor.
  int farEnd() const { return farEnd_; }

  /// Types `bytes` at the far end.
  void send(const std::string& bytes);

  /// What arrives at the far end, until `count` bytes are in or the time is over.
  std::string receive(std::size_t count, std::chrono::milliseconds limit = kPatience);

  /// Closes the far end, as when a cable is pulled.
  void hangUp();

private:
  int farEnd_;
  std::string devicePath_;
  int device_;
};
