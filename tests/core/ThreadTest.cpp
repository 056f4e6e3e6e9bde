// Locks, threads and tasks.

#include <gmock/gmock.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "core/OvASyncTask.h"
#include "core/OvCondition.h"
#include "core/OvMutex.h"
#include "core/OvThread.h"
#include "core/OvUtil.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/Wait.h"

using testing::HasSubstr;

namespace {

/// Loops until it is stopped, and takes a moment to leave.
class LoopingTask : public OvASyncTask {
public:
  // The body uses members of this class, so it must have ended before they are destroyed; waiting
  // in a base destructor would be too late.
  ~LoopingTask() override { stopAndWait(); }

  void* runThread(void* argument) override {
    seenAs = currentThread();
    while (isRunning()) {
      OvUtil::sleep(1);
    }
    // Leaves a gap between the stop request and the end, so that a caller who does not really wait
    // finds finished still false.
    OvUtil::sleep(30);
    finished = true;
    return argument;
  }

  std::atomic<OvThread*> seenAs{nullptr};
  std::atomic<bool> finished{false};
};

TEST(Mutex, KeepsOtherThreadsOut) {
  CapturedOutput log;
  OvMutex mutex;
  ASSERT_EQ(mutex.tryLock(), 0);
  // The attempt is made in another thread, while this one holds the lock; 3 is the result for a
  // mutex that is already locked.
  std::thread([&] { EXPECT_EQ(mutex.tryLock(), 3); }).join();
  EXPECT_THAT(log.text(), HasSubstr("Could not lock mutex because it is already locked"));
  EXPECT_EQ(mutex.unlock(), 0);

  int count = 0;
  const auto countUp = [&] {
    for (int step = 0; step < 500; ++step) {
      std::lock_guard guard(mutex);
      const int before = count;
      // Yielding between the read and the write invites the other thread in. Without the lock,
      // updates would be lost and the sum fall below 1000.
      std::this_thread::yield();
      count = before + 1;
    }
  };
  std::thread other(countUp);
  countUp();
  other.join();
  EXPECT_EQ(count, 1000);
}

TEST(Condition, BroadcastWakesEveryWaiter) {
  OvCondition condition;
  std::atomic<int> woken{0};
  const auto wait = [&] {
    EXPECT_EQ(condition.wait(), 0);
    ++woken;
  };
  std::thread first(wait);
  std::thread second(wait);
  // A broadcast reaches just the threads that wait at that moment, so it is repeated until both
  // have woken.
  EXPECT_TRUE(eventually([&] { return condition.broadcast() == 0 && woken == 2; }));
  first.join();
  second.join();
}

TEST(Thread, ATaskFindsItselfListedFromItsFirstStep) {
  LoopingTask task;
  task.runInNewThread();
  EXPECT_TRUE(task.isRunning());
  OvThread::stopAllThreads();
  EXPECT_EQ(task.join(), 0);
  EXPECT_TRUE(task.finished);
  EXPECT_EQ(task.seenAs, &task);
}

TEST(Thread, ATaskRunsNoBodyButItsOwn) {
  LoopingTask task;
  Lambda body([] { ADD_FAILURE(); });
  // The cast reaches the create that takes a body. It reports success, yet neither that body nor
  // the task is run.
  EXPECT_EQ(static_cast<OvThread&>(task).create(&body), 0);
  EXPECT_FALSE(task.isRunning());
}

TEST(Thread, JoinAllWaitsForJoinableThreadsOnlyAndEmptiesTheTable) {
  // joinAllThreads joins others only when its caller is listed, so the main thread has to be
  // registered first.
  OvThread::registerMainThread();
  LoopingTask joinable;
  LoopingTask detached;
  joinable.runInNewThread();
  detached.create(/*joinable=*/false, /*lowerPriority=*/false);

  // The joinable task must be told to stop first, or joining it would wait forever. The detached
  // one is still looping afterwards.
  joinable.requestStop();
  OvThread::joinAllThreads();
  EXPECT_TRUE(joinable.finished);
  EXPECT_FALSE(detached.finished);
  // The table was emptied, so even the calling thread is no longer found in it.
  EXPECT_EQ(OvThread::currentThread(), nullptr);

  detached.stopAndWait();
  EXPECT_TRUE(detached.finished);
}

TEST(Thread, JoinAllFromAnUnlistedThreadJoinsNothing) {
  LoopingTask task;
  task.runInNewThread();
  // This thread was not registered, so nothing is joined, but the table is emptied all the same.
  // The stop request that follows therefore no longer reaches the task.
  OvThread::joinAllThreads();
  OvThread::stopAllThreads();
  EXPECT_TRUE(task.isRunning()) << "it should be unlisted by now";
}

TEST(Thread, JoinAllFromAWorkerDoesNotWaitForTheMainThread) {
  OvThread::registerMainThread();
  Lambda body(OvThread::joinAllThreads);
  OvThread worker(&body);
  // The main thread is listed and waits here for the worker; if the worker waited for it in turn,
  // neither would go on.
  EXPECT_EQ(worker.join(), 0);
}

TEST(Thread, TheMainThreadIsListedAgainWhenATaskThatRanInItIsDestroyed) {
  OvThread::registerMainThread();
  OvThread* const mainThread = OvThread::currentThread();
  ASSERT_NE(mainThread, nullptr);

  auto task = std::make_unique<LoopingTask>();
  std::thread stopper([&] {
    // The task runs in the main thread and blocks it, so another thread has to stop it, and not
    // before the body has begun.
    EXPECT_TRUE(eventually([&] { return task->seenAs != nullptr; }));
    OvThread::stopAllThreads();
  });
  int token = 0;
  EXPECT_EQ(task->runInCallingThread(&token), &token);
  stopper.join();
  EXPECT_EQ(task->seenAs, task.get());
  // The task keeps the main thread's place in the table after its run, until it is destroyed.
  EXPECT_EQ(OvThread::currentThread(), task.get());

  task.reset();
  EXPECT_EQ(OvThread::currentThread(), mainThread);
}

TEST(Thread, AThreadThatIsBeingJoinedMayDestroyThreadObjects) {
  OvThread::registerMainThread();
  Lambda nothing([] {});
  auto inner = std::make_unique<OvThread>(&nothing);
  inner->waitUntilEnded();
  Lambda destroyInner([&] {
    // Gives the main thread time to be inside the join. The calls that follow change and walk the
    // table, and would hang if joinAllThreads kept it locked while waiting.
    OvUtil::sleep(60);
    inner.reset();
    OvThread::stopAllThreads();
  });
  OvThread outer(&destroyInner);

  OvThread::joinAllThreads();
  // Shows that the join did wait until outer had finished.
  EXPECT_EQ(inner, nullptr);
}

TEST(Thread, RefusesToJoinItself) {
  CapturedOutput log;
  OvThread thread;
  Lambda joinSelf([&] { EXPECT_EQ(thread.join(), 5); });
  ASSERT_EQ(thread.create(&joinSelf), 0);
  // Waits for the end without joining, so the join on the next line still has a thread to join and
  // returns 0.
  thread.waitUntilEnded();
  EXPECT_EQ(thread.join(), 0);
  EXPECT_EQ(log.text(), "OvThread::join: Error in join: Trying to join on self\n");
}

}  // namespace
