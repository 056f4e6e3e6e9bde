#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/support/Wait.h"

/// A program that a test has started. It is killed when the object goes, or when the thread that
/// started it dies. A sanitizer report in its output fails the test, and the output of a failed
/// test's children is printed.
class ChildProcess {
public:
  struct Options {
    std::string directory;                 ///< the working directory; empty: the test's
    std::vector<std::string> environment;  ///< "NAME=value" sets, "NAME" removes
    int input = -1;                        ///< the descriptor for standard input; -1: none
  };

  /// `command` is the program, found on PATH, and its arguments.
  explicit ChildProcess(const std::vector<std::string>& command) : ChildProcess(command, {}) {}
  ChildProcess(const std::vector<std::string>& command, const Options& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool isRunning();
  void sendSignal(int signal);

  /// The exit code, or 128 plus the signal that killed it; nothing when it is still running.
  std::optional<int> waitForExit(std::chrono::milliseconds limit = kPatience);

  /// What it has written so far.
  std::string output() const;
  std::string errors() const;

  /// Waits for `part` to appear in `output`; gives up when the program ends.
  [[nodiscard]] bool waitForOutput(const std::string& part);

private:
  TempDirectory files_;
  std::string name_;
  pid_t pid_;
  std::optional<int> exitCode_;
};
