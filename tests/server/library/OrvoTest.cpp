#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "core/OvThread.h"
#include "server/library/Orvo.h"
#include "server/library/OvConfig.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/Wait.h"

namespace {

using testing::HasSubstr;

constexpr int kInterruptSignal = 2;

// putenv is all that both platforms have, and it keeps the text that it is given.
void setOrvoVariable(const char* value) {
  static std::string entry;
  entry = std::string("ORVO=") + value;
  putenv(entry.data());
}

/// A listed thread that ends only some time after it was asked to.
struct SlowWorker {
  SlowWorker() { thread.create(&body, /*joinable=*/true, /*lowerPriority=*/false); }
  ~SlowWorker() { thread.stopAndWait(); }

  std::atomic<bool> ended{false};
  OvThread thread;
  Lambda body{[this] {
    EXPECT_TRUE(eventually([this] { return !thread.isRunning(); }));
    OvUtil::sleep(50);
    ended = true;
  }};
};

TEST(Orvo, InitRunsOnceAndBasesTheConfigurationInTheInstallDirectory) {
  int inits = 0;
  Lambda countInit([&] { ++inits; });
  Orvo::addInitCallback(&countInit, kListBack);
  setOrvoVariable("C:\\robot");
  Orvo::init();
  Orvo::init();

  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(Orvo::isRunning());
  EXPECT_STREQ(Orvo::getInstallDirectory(), "C:\\robot\\");
  EXPECT_STREQ(Orvo::globalConfig()->getBaseDirectory(), "C:\\robot\\");
  EXPECT_THAT(OvArgumentParser::getDefaultPlaces(),
              testing::ElementsAre(testing::FieldsAre("/etc/Orvo.args", true),
                                   testing::FieldsAre("ORVOARGS", false)));
}

TEST(Orvo, AnEmptyVariableJustGetsTheSeparator) {
  // On Windows putenv takes an empty value for a removal.
  setOrvoVariable("x");
  *std::getenv("ORVO") = '\0';
  Orvo::init();
  EXPECT_STREQ(Orvo::getInstallDirectory(), "\\");
}

TEST(Orvo, GoesOnWithoutAnInstallDirectory) {
  // The first removes the variable on Windows, the second on Linux.
  setOrvoVariable("");
  static char nameAlone[] = "ORVO";
  putenv(nameAlone);

  CapturedOutput output;
  Orvo::init();
  EXPECT_THAT(output.text(),
              HasSubstr("NonCritical Error: ORVO could not find where it is located."));
  EXPECT_STREQ(Orvo::getInstallDirectory(), "");
  EXPECT_STREQ(Orvo::globalConfig()->getBaseDirectory(), "./");
}

TEST(Orvo, ShutdownJoinsTheThreadsBeforeItsCallbacksAndRunsOnce) {
  Orvo::init();
  SlowWorker worker;
  int uninits = 0;
  Lambda onUninit([&] {
    ++uninits;
    EXPECT_TRUE(worker.ended);
  });
  Orvo::addUninitCallback(&onUninit, kListBack);
  Orvo::shutdown();
  Orvo::shutdown();
  EXPECT_EQ(uninits, 1);
  EXPECT_FALSE(Orvo::isRunning());
}

// The main thread is listed without a handle. Waiting on what stands for it would never end.
TEST(Orvo, ShutdownFromAnotherThreadWaitsNeitherForItselfNorForTheMainThread) {
  Orvo::init();
  SlowWorker worker;
  CapturedOutput output;
  std::atomic<bool> returned{false};
  Lambda shutDown([&] {
    Orvo::shutdown();
    returned = true;
  });
  OvThread caller;
  caller.create(&shutDown, /*joinable=*/true, /*lowerPriority=*/false);

  ASSERT_TRUE(eventually([&] { return returned.load(); }));
  caller.waitUntilEnded();
  EXPECT_TRUE(worker.ended);
  EXPECT_EQ(output.text(), "");
}

TEST(Orvo, ASignalShutsDownOnlyWhileTheLibraryRuns) {
  CapturedOutput output;
  Orvo::onSignal(kInterruptSignal);
  Orvo::init();
  SlowWorker worker;
  Orvo::onSignal(kInterruptSignal);
  EXPECT_TRUE(worker.ended);
  Orvo::onSignal(kInterruptSignal);
  EXPECT_EQ(countOf(output.text(), "Orvo: Received signal 'SIGINT'. Shutting down."), 1);
}

}  // namespace
