// Init and shutdown, signals, modules, and the small things that only the client's build has.

#include <gmock/gmock.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/Orvo.h"
#include "core/OvCondition.h"
#include "core/OvModuleRegistry.h"
#include "core/OvMovingAverage.h"
#include "core/OvSignalHandler.h"
#include "core/OvTime.h"
#include "core/OvUtil.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Lambdas.h"

using testing::HasSubstr;

/// Stands in for the real one, which core/ only names.
class OvRobot final : public OvListedRobot {
public:
  explicit OvRobot(const char* name) : name_(name) {}
  const char* getName() const override { return name_; }
  void stopCycle(bool /*doDisconnect*/) override {}
  OvRobot* asRobot() override { return this; }

private:
  const char* name_;
};

namespace {

int cancelCount = 0;

}  // namespace

// Cancelling a thread that has ended mostly goes unnoticed, so the linker has the calls counted.
extern "C" int __real_pthread_cancel(pthread_t thread);
extern "C" int __wrap_pthread_cancel(pthread_t thread) {
  ++cancelCount;
  return __real_pthread_cancel(thread);
}

namespace {

TEST(Library, RunsItsCallbacksInOrderAndOnce) {
  std::string calls;
  Lambda a([&] { calls += 'a'; });
  Lambda b([&] { calls += 'b'; });
  Lambda c([&] { calls += 'c'; });
  Orvo::addInitCallback(&a, kListBack);
  Orvo::addInitCallback(&b, 7);
  Orvo::addInitCallback(&c, kListFront);
  Orvo::addUninitCallback(&a, kListFront);
  Orvo::addUninitCallback(&b, kListFront);
  setenv("ORVO", "/opt/orvo", 1);

  Orvo::init(Orvo::SignalsNone);
  Orvo::init(Orvo::SignalsNone);
  EXPECT_EQ(calls, "cab");
  EXPECT_TRUE(Orvo::isRunning());
  EXPECT_STREQ(Orvo::getInstallDirectory(), "/opt/orvo/");

  std::string moduleNotes;
  OvModuleRegistry::load(SAMPLE_MODULE, nullptr, &moduleNotes);
  Orvo::shutdown();
  Orvo::shutdown();
  EXPECT_EQ(calls, "cabba");
  EXPECT_EQ(moduleNotes, " init exit");
  EXPECT_FALSE(Orvo::isRunning());
}

TEST(Library, GoesOnWithoutAnInstallDirectory) {
  CapturedOutput log;
  unsetenv("ORVO");
  Orvo::init(Orvo::SignalsNone);
  EXPECT_EQ(log.text(), "NonCritical Error: ORVO could not find where it is located.\n");
  EXPECT_STREQ(Orvo::getInstallDirectory(), "");

  for (const auto& [given, stored] : {std::pair{"", "/"}, {"a\\", "a\\"}, {nullptr, "a\\"}}) {
    Orvo::setInstallDirectory(given);
    EXPECT_STREQ(Orvo::getInstallDirectory(), stored);
  }
}

TEST(Library, ListsRobots) {
  OvRobot first("first");
  OvRobot second("second");
  Orvo::registerRobot(&first);
  Orvo::registerRobot(&second);
  Orvo::registerRobot(&first);
  EXPECT_EQ(Orvo::findRobotByName("second"), &second);
  EXPECT_EQ(Orvo::findRobotByName(nullptr), nullptr);

  Orvo::unregisterRobot(&first);
  EXPECT_EQ(Orvo::findRobotByName("first"), nullptr);
  EXPECT_THAT(Orvo::robotList(), testing::ElementsAre(&second));
}

TEST(Signals, EndAProgramThroughItsOwnShutdown) {
  const struct {
    int number;
    std::string name;
    const char* robotLine;
  } cases[] = {
      {SIGHUP, "SIGHUP", "robot stopped\n"},
      {SIGINT, "SIGINT", "robot stopped\n"},
      {SIGTERM, "SIGTERM", "robot stopped\n"},
      {SIGQUIT, "SIGQUIT", ""},
      {SIGPIPE, "SIGPIPE", ""},
  };
  for (const auto& row : cases) {
    ChildProcess program({SIGNALLED_PROGRAM, std::to_string(Orvo::SignalsThreaded)});
    ASSERT_TRUE(program.waitForOutput("ready"));
    program.sendSignal(row.number);
    EXPECT_EQ(program.waitForExit(), 0) << row.name;
    EXPECT_EQ(program.output(), "ready\nOrvo: Received signal '" + row.name +
                                    "'. Shutting down.\n" + row.robotLine +
                                    "worker ended\nshut down\nstraggler ended\n");
  }
}

TEST(Signals, KeepTheirDefaultEffectWhenNoHandlingIsAskedFor) {
  ChildProcess program({SIGNALLED_PROGRAM, std::to_string(Orvo::SignalsNone)});
  ASSERT_TRUE(program.waitForOutput("ready"));
  program.sendSignal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 128 + SIGTERM);
}

TEST(Signals, ReachTheHandlersDirectlyInListOrder) {
  CapturedOutput log;
  std::string calls;
  Lambda1<int> back([&](int signal) { calls += " back" + std::to_string(signal); });
  Lambda1<int> front([&](int signal) { calls += " front" + std::to_string(signal); });
  Orvo::setInstallDirectory(".");
  OvSignalHandler::dispatchSignal(SIGABRT);
  OvSignalHandler::addHandler(&back, 3);
  EXPECT_EQ(log.take(),
            "OvSignalHandler::runThread: No handler function. Unhandled signal 'SIGIOT'\n"
            "OvSignalHandler::addHandler: Invalid position.\n");

  OvSignalHandler::addHandler(&back, kListBack);
  OvSignalHandler::addHandler(&front, kListFront);
  Orvo::init(Orvo::SignalsDirect);
  std::raise(SIGINT);
  EXPECT_EQ(calls, " front2 back2");
  EXPECT_FALSE(Orvo::isRunning());
}

TEST(Modules, AreLoadedOnceAndClosedThroughTheirEntryPoints) {
  const std::string fileName = SAMPLE_MODULE;
  const std::string name = fileName.substr(0, fileName.size() - 3);
  std::string notes;
  EXPECT_EQ(OvModuleRegistry::load(name.c_str(), nullptr, &notes), 0);
  EXPECT_EQ(OvModuleRegistry::load(fileName.c_str(), nullptr, &notes), 1);
  EXPECT_EQ(OvModuleRegistry::reload(name.c_str(), nullptr, &notes), 0);
  EXPECT_EQ(OvModuleRegistry::close(fileName.c_str()), 0);
  EXPECT_EQ(notes, " init exit init exit");
}

TEST(Modules, ReportEachKindOfFailure) {
  CapturedOutput log;
  EXPECT_EQ(OvModuleRegistry::load("nowhere", nullptr, nullptr, /*quiet=*/true), 2);
  EXPECT_EQ(log.take(), "");
  EXPECT_EQ(OvModuleRegistry::load("nowhere", nullptr), 2);
  EXPECT_THAT(log.take(), HasSubstr("Failure to load module 'nowhere.so': "));

  std::string notes = "init";
  EXPECT_EQ(OvModuleRegistry::load(SAMPLE_MODULE, nullptr, &notes), 4);
  EXPECT_THAT(log.take(), HasSubstr("' failed its init sequence"));
  EXPECT_EQ(OvModuleRegistry::close(SAMPLE_MODULE, /*quiet=*/true), 6);
  EXPECT_THAT(log.take(), HasSubstr("' could not be found to be closed."));

  notes = "exit";
  EXPECT_EQ(OvModuleRegistry::load(SAMPLE_MODULE, nullptr, &notes), 0);
  EXPECT_EQ(OvModuleRegistry::close(SAMPLE_MODULE), 4);
  EXPECT_THAT(log.take(), HasSubstr("' failed its exit sequence"));

  EXPECT_EQ(OvModuleRegistry::load("libm.so.6", nullptr), 0);
  EXPECT_EQ(OvModuleRegistry::close("libm.so.6"), 0);
  EXPECT_EQ(log.take(), "No module initializer for libm.so.6.\n");
}

TEST(PosixThread, PassesItsResultOnUnlessDetached) {
  int token = 0;
  RetLambda<void*> body([&] { return &token; });
  OvThread thread(&body);
  void* result = nullptr;
  EXPECT_EQ(thread.join(&result), 0);
  EXPECT_EQ(result, &token);
  EXPECT_EQ(thread.join(), 3);

  ASSERT_EQ(thread.create(&body), 0);
  EXPECT_EQ(thread.detach(), 0);
  EXPECT_EQ(thread.detach(), 6);
  EXPECT_EQ(thread.join(), 4);
  thread.waitUntilEnded();
}

TEST(PosixThread, CancelAllSparesItsCallerAndThreadsThatHaveEnded) {
  OvThread::registerMainThread();
  Lambda nothing([] {});
  OvThread ended(&nothing, /*joinable=*/false);
  OvThread joined(&nothing);
  ended.waitUntilEnded();
  ASSERT_EQ(joined.doJoin(), 0);

  Lambda forever([] {
    while (true) {
      pthread_testcancel();
      OvThread::yield();
    }
  });
  OvThread stuck(&forever);
  Orvo::shutdownByCancel();
  pthread_testcancel();
  EXPECT_EQ(cancelCount, 1);

  void* result = nullptr;
  EXPECT_EQ(stuck.join(&result), 0);
  EXPECT_EQ(result, PTHREAD_CANCELED);
  EXPECT_FALSE(stuck.isRunning());
  EXPECT_EQ(OvThread::currentThread(), nullptr);
}

TEST(PosixCondition, ForgetsAnEarlySignalAndTimesOut) {
  OvCondition condition;
  EXPECT_EQ(condition.signal(), 0);
  const OvTime start;
  EXPECT_EQ(condition.timedWait(100), 4);
  EXPECT_GE(start.mSecSince(), 95);

  std::atomic<int> result{-1};
  std::thread waiter([&] { result = condition.timedWait(60'000); });
  EXPECT_TRUE(eventually([&] { return condition.signal() == 0 && result != -1; }));
  waiter.join();
  EXPECT_EQ(result, 0);
}

TEST(ClientUtil, LowerCaseCopyCountsTheTerminator) {
  char text[3];
  OvUtil::lowerCaseCopy(text, "ABC", sizeof text);
  EXPECT_STREQ(text, "ab");
}

TEST(MovingAverage, AveragesTheNewestValues) {
  OvMovingAverage average(3);
  EXPECT_TRUE(std::isnan(average.getAverage()));
  for (const double value : {1, 2, 3, 4}) {
    average.add(value);
  }
  EXPECT_EQ(average.getAverage(), 3);
  average.setWindowSize(1);
  EXPECT_EQ(average.getAverage(), 4);
  average.clear();
  average.add(5);
  EXPECT_EQ(average.getAverage(), 5);
}

}  // namespace
