/*
 * Opens both ends of a pseudo-terminal and moves bytes through the far one. That end does not
 * block, so `receive` can poll it until its limit.
 */
#include "tests/support/PseudoTerminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

PseudoTerminal::PseudoTerminal()
    : farEnd_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
  char path[64] = "";
  EXPECT_EQ(unlockpt(farEnd_), 0);
  EXPECT_EQ(ptsname_r(farEnd_, path, sizeof path), 0);
  devicePath_ = path;
  device_ = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal() {
  close(device_);
  hangUp();
}

termios PseudoTerminal::deviceSettings() const {
  termios settings{};
  EXPECT_EQ(tcgetattr(device_, &settings), 0);
  return settings;
}

void PseudoTerminal::send(const std::string& bytes) {
  EXPECT_EQ(write(farEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string PseudoTerminal::receive(std::size_t count, std::chrono::milliseconds limit) {
  std::string bytes(count, '\0');
  std::size_t received = 0;
  const auto allAreIn = [&] {
    // A read with nothing to fetch gives -1, which must not reduce the count.
    received += std::max<ssize_t>(read(farEnd_, &bytes[received], count - received), 0);
    return received == count;
  };
  return eventually(allAreIn, limit) ? bytes : bytes.substr(0, received);
}

void PseudoTerminal::hangUp() {
  // The -1 lets the destructor follow a test's own `hangUp` without closing a descriptor number
  // that may be in use again.
  if (farEnd_ >= 0) {
    close(farEnd_);
    farEnd_ = -1;
  }
}
