/*
 * Pins down what callers of the mutex, thread and signal handler classes rely on: return codes,
 * logged messages, and what happens once an owner or a thread has ended. Test bodies for a second
 * thread are wrapped in a Lambda, run by an OvThread and joined before their results are compared.
 * The Lambda and the variables it captures live on the stack of the test, so the thread must be
 * over before they go out of scope.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <mutex>

#include "core/OvCondition.h"
#include "core/OvMutex.h"
#include "core/OvSignalHandler.h"
#include "core/OvThread.h"
#include "core/OvUtil.h"
#include "tests/core/win32/Priority.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/Wait.h"

namespace {

template <typename Function>
void inAnotherThread(Function function) {
  Lambda body(function);
  OvThread thread;
  // A failed ASSERT leaves only this helper, and the calling test carries on.
  ASSERT_EQ(thread.create(&body, true, false), 0);
  ASSERT_EQ(thread.join(), 0);
}

TEST(ServerMutex, IsRecursiveAndRefusesOtherThreads) {
  CapturedOutput log;
  OvMutex mutex;
  std::lock_guard outer(mutex);
  // The guard already holds the mutex, so this pair nests inside it. The other thread must still
  // find the mutex taken afterwards.
  EXPECT_EQ(mutex.lock(), 0);
  EXPECT_EQ(mutex.unlock(), 0);

  inAnotherThread([&] {
    EXPECT_EQ(mutex.tryLock(), 3);
    EXPECT_EQ(mutex.unlock(), 2);
  });
  EXPECT_EQ(log.text(),
            "OvMutex::tryLock: Could not lock mutex because it is already locked\n"
            "OvMutex::unlock: Failed to unlock due to an unknown error\n");
}

TEST(ServerMutex, RecoversFromAnOwnerThatEnded) {
  CapturedOutput log;
  OvMutex mutex;
  // Either way of locking has to take over a mutex whose owner is gone, and both log under the
  // name of lock.
  for (const auto take : {&OvMutex::lock, &OvMutex::tryLock}) {
    inAnotherThread([&] { mutex.lock(); });

    EXPECT_EQ((mutex.*take)(), 0);
    // If this did not release the mutex fully, the thread of the second round would wait in lock
    // for ever.
    EXPECT_EQ(mutex.unlock(), 0);
    EXPECT_EQ(log.take(),
              "OvMutex::lock: Tried to lock a mutex which was locked by a different thread and "
              "never unlocked before that thread exited. This is a recoverable error\n");
  }
}

TEST(ServerMutex, ReportsAHandleThatHasGoneBad) {
  CapturedOutput log;
  {
    OvMutex mutex;
    // With the handle closed behind its back, both lock and the destructor fail. The inner block
    // makes the destructor run before the log is compared.
    CloseHandle(*mutex.nativeHandle());
    EXPECT_EQ(mutex.lock(), 2);
  }
  EXPECT_EQ(log.text(),
            "OvMutex::lock: Failed to lock due to an unknown error\n"
            "OvMutex::~OvMutex: Failed to destroy mutex.\n");
}

TEST(ServerThread, RunsAtIdlePriorityOnlyWhenAsked) {
  for (const bool lowerPriority : {true, false}) {
    std::atomic<bool> created{false};
    // Starts as the opposite of the expected value, so a body that never gets to set it fails the
    // test.
    bool idle = !lowerPriority;
    Lambda body([&] {
      // Waits until create has returned, so that a priority set only after the thread's start is
      // in place when it is read.
      ASSERT_TRUE(eventually([&] { return created.load(); }));
      idle = callingThreadIsIdle();
    });
    OvThread thread;
    thread.create(&body, true, lowerPriority);
    created = true;
    thread.join();

    EXPECT_EQ(idle, lowerPriority);
    EXPECT_FALSE(callingThreadIsIdle());
  }
}

TEST(ServerThread, HasNoDetachedStateAndMayBeJoinedAgain) {
  std::atomic<bool> ended{false};
  Lambda body([&] {
    OvUtil::sleep(50);
    ended = true;
  });
  OvThread thread;
  // Neither this flag nor detach takes away the right to join. The body sleeps first, so a join
  // that did not wait would find ended still false.
  thread.create(&body, /*joinable=*/false, false);

  EXPECT_EQ(thread.detach(), 0);
  EXPECT_EQ(thread.join(), 0);
  EXPECT_TRUE(ended);
  EXPECT_EQ(thread.join(), 0);
}

TEST(ServerThread, ReportsAWaitThatFails) {
  CapturedOutput log;
  OvThread described(HANDLE{}, /*joinable=*/true, /*blockAllSignals=*/false);
  EXPECT_EQ(described.join(), 1);
  EXPECT_EQ(log.text(), "OvThread::doJoin: Failed to join on thread.\n");
}

TEST(ServerThread, CountsAsEndedOnceItIsCancelled) {
  std::atomic<bool> started{false};
  // Not a sleep: ThreadSanitizer loses track of a thread that is cancelled in one.
  OvCondition never;
  Lambda body([&] {
    started = true;
    never.wait();
  });
  OvThread thread;
  thread.create(&body, true, false);
  // The cancel has to hit a running body, not a thread that has yet to begin.
  ASSERT_TRUE(eventually([&] { return started.load(); }));

  EXPECT_EQ(thread.cancel(), 0);
  // Nothing ever signals the condition, so this and the join return only if cancelling counts as
  // the end of the thread.
  thread.stopAndWait();
  EXPECT_EQ(thread.join(), 0);
}

TEST(ServerSignalHandler, EndsItsThreadAtOnce) {
  OvSignalHandler::startHandlerThread();
  // No signal is sent, so a handler thread that waited for one would hang the test here.
  EXPECT_EQ(OvSignalHandler::getHandler()->join(), 0);
  EXPECT_STREQ(OvSignalHandler::signalName(6), "SIGABRT");
}

}  // namespace
