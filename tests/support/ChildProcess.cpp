/*
 * Starts a program with files for its output and errors, follows it and cleans up after it. The
 * constructor forks and executes. From then on `isRunning` alone reaps the child, and the other
 * methods learn of its end through it. `exitCode_` stays empty until then and keeps the result
 * afterwards.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>

namespace {

constexpr int kCouldNotStart = 127;
// Added to the signal's number, as shells do: SIGKILL, 9, gives 137.
constexpr int kKilledBySignal = 128;

std::vector<std::string> changedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    variables.emplace_back(*variable);
  }
  for (const std::string& change : changes) {
    // The '=' belongs to the prefix, so a change to "HOME" leaves "HOMEPAGE=x" alone.
    const std::string prefix = change.substr(0, change.find('=')) + "=";
    const auto isChanged = [&](const std::string& old) { return old.rfind(prefix, 0) == 0; };
    variables.erase(std::remove_if(variables.begin(), variables.end(), isChanged), variables.end());
    if (change.find('=') != std::string::npos) {
      variables.push_back(change);
    }
  }
  return variables;
}

// The pointers borrow from `texts`, which must outlive them. The null at the end is how exec finds
// the end of the list.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) {
    pointers.push_back(const_cast<char*>(text.c_str()));
  }
  pointers.push_back(nullptr);
  return pointers;
}

/// A child inherits the test's blocked and ignored signals, which a user's shell would not have.
void resetSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM}) {
    std::signal(number, SIG_DFL);
  }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const Options& options)
    : name_(command.at(0)) {
  // Other threads may hold the allocator's lock, so everything is made before the fork.
  const std::vector<std::string> environment = changedEnvironment(options.environment);
  const std::vector<char*> environmentPointers = pointersTo(environment);
  const std::vector<char*> arguments = pointersTo(command);
  const std::string outputPath = files_.write("output", "");
  const std::string errorsPath = files_.write("errors", "");

  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    resetSignals();
    dup2(options.input >= 0 ? options.input : open("/dev/null", O_RDONLY), STDIN_FILENO);
    dup2(open(outputPath.c_str(), O_WRONLY | O_APPEND), STDOUT_FILENO);
    dup2(open(errorsPath.c_str(), O_WRONLY | O_APPEND), STDERR_FILENO);
    // Closes the descriptors that were just duplicated along with whatever the test had open.
    closefrom(STDERR_FILENO + 1);
    if (options.directory.empty() || chdir(options.directory.c_str()) == 0) {
      execvpe(arguments[0], arguments.data(), environmentPointers.data());
    }
    // Reached when chdir or exec fails. Unlike `exit`, `_exit` runs none of the exit handlers
    // copied from the test and flushes none of its buffers.
    _exit(kCouldNotStart);
  }
  // With an exit code set, `sendSignal` never calls kill with a pid of -1, which would signal
  // every process it may.
  if (pid_ < 0) {
    exitCode_ = kCouldNotStart;
  }
}

ChildProcess::~ChildProcess() {
  sendSignal(SIGKILL);
  waitForExit();

  const std::string errorText = errors();
  for (const char* mark : {"Sanitizer:", "runtime error:"}) {
    EXPECT_EQ(errorText.find(mark), std::string::npos) << name_ << " has a sanitizer report";
  }
  if (testing::Test::HasFailure()) {
    std::cout << "-- output of " << name_ << "\n" << output() << "-- its errors\n" << errorText;
  }
}

bool ChildProcess::isRunning() {
  int status = 0;
  // A child can be reaped only once, so its status is stored and waitpid is not called again.
  if (!exitCode_ && waitpid(pid_, &status, WNOHANG) == pid_) {
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBySignal + WTERMSIG(status);
  }
  return !exitCode_;
}

void ChildProcess::sendSignal(int signal) {
  // A child that is not yet reaped keeps its pid, so the signal cannot hit another process that
  // has been given the same number.
  if (isRunning()) {
    kill(pid_, signal);
  }
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
  return eventually([&] { return !isRunning(); }, limit) ? exitCode_ : std::nullopt;
}

std::string ChildProcess::output() const {
  return files_.read("output");
}

std::string ChildProcess::errors() const {
  return files_.read("errors");
}

bool ChildProcess::waitForOutput(const std::string& part) {
  const auto appeared = [&] { return output().find(part) != std::string::npos; };
  // Looks again at the end, because the program may write `part` and exit between the two checks.
  return eventually([&] { return appeared() || !isRunning(); }) && appeared();
}
