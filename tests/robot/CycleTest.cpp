/*
 * Drives the robot's synchronous loop through its life: passes made by hand, runs in the calling
 * thread or a new one, stops from other threads, lost connections, destruction, and a program's
 * end by key, signal or cancellation. A typical test starts the loop, acts on the robot from
 * another thread, waits with eventually() for the effect, and then compares events() or the log
 * with the exact text expected. Changes to a robot whose loop is running mostly go through
 * locked(), so that they fall between the locked parts of two passes. Callbacks and tasks are
 * handed over as pointers, so whatever they refer to has to outlive its registration.
 */
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <future>
#include <thread>

#include "tests/robot/RobotFixture.h"
#include "tests/support/ChildProcess.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

// Turns wait_for() on a future into a poll that says whether it is ready without blocking.
constexpr std::chrono::seconds kAtOnce{0};

void sleepMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The launch policy forces a real thread. The future's destructor waits for the work to end, so
// keep it in a variable: dropped at once, it would make the call synchronous. Declare what the
// work refers to before the future.
template <typename Work>
auto inThread(Work work) {
  return std::async(std::launch::async, work);
}

class RobotCycle : public RobotFixture {
protected:
  [[nodiscard]] bool waitForPasses(unsigned int count) {
    // The comparison is strict, so the counter has to rise count + 1 times. Called at 10 with a
    // count of 5, this returns at 16, which leaves at least five whole passes even when the call
    // came in the middle of one.
    const unsigned int goal = robot.getCounter() + count;
    return eventually([&] { return robot.getCounter() > goal; });
  }
};

TEST(Robot, IsNamedAfterItsPlaceInTheLibrarysList) {
  OvRobot first;
  OvRobot second;
  const OvRobot unlisted("mine", false);
  EXPECT_STREQ(first.getName(), "robot0");
  EXPECT_STREQ(second.getName(), "robot1");
  // A null name asks for a default again, and this one is numbered differently from the
  // constructor's: the first robot becomes plain "robot" and the second "robot2".
  first.setName(nullptr);
  second.setName(nullptr);
  EXPECT_EQ(Orvo::findRobotByName("robot"), &first);
  EXPECT_EQ(Orvo::findRobotByName("robot2"), &second);
  { const OvRobot shortLived; }
  // The unlisted robot never shows up here, and the short-lived one has to have left the list when
  // it was destroyed.
  EXPECT_THAT(Orvo::robotList(), testing::ElementsAre(&first, &second));
}

TEST_F(RobotCycle, RunsItsTasksInOrder) {
  // The task keeps its state in this variable, so the test can suspend it later by a plain
  // assignment, without a call to the robot.
  int state = -1;
  OvFunctor* const late = note("late");
  robot.addUserTask("late", 1, late, &state);
  // Among user tasks the higher position runs first, so 2 comes before 1 whatever the order of
  // adding. Sensor tasks run ahead of them all.
  robot.addUserTask("early", 2, note("early"));
  robot.addSensorInterpTask("sensor", 1, note("sensor"));
  robot.loopOnce();
  EXPECT_EQ(events(), "sensor, early, late");
  EXPECT_EQ(robot.getCounter(), 2U);

  state = OvSyncTask::SUSPEND;
  robot.remUserTask("early");
  // Removing by name looks among the user tasks only: the sensor task of that name stays, as the
  // log below shows.
  robot.remUserTask("sensor");
  EXPECT_EQ(robot.findUserTask("sensor"), nullptr);
  EXPECT_EQ(robot.findTask(late), robot.findUserTask("late"));
  robot.logAllTasks();
  EXPECT_EQ(log.take(),
            "SyncTasks (INIT, running)\n\tPacket Handler (INIT, running)\n"
            "\tRobot Locker (INIT, running)\n\tSensor Interp (INIT, running)\n"
            "\t\tsensor (INIT, running)\n\tAction Handler (INIT, running)\n"
            "\tState Reflector (INIT, running)\n\tUser Tasks (INIT, running)\n"
            "\t\tlate (SUSPEND, NOT running)\n\tRobot Unlocker (INIT, running)\n");
}

// With no tree there is nothing to hang a task on, and run() returns at once. That does not count
// as the end of a run, so the exit callback is not called.
TEST_F(RobotCycle, DoesNotRunWithoutATaskTree) {
  OvRobot bare("bare", false, false);
  EXPECT_FALSE(bare.addUserTask("task", 1, note("task")));
  bare.addRunExitCB(note("run exit"));
  bare.run();
  EXPECT_EQ(log.take(),
            "OvSyncLoop::runThread: Can not run the synchronous loop without a task tree\n");
  EXPECT_FALSE(bare.isRunning());
  EXPECT_EQ(events(), "");
}

TEST_F(RobotCycle, OffersEachPacketFromItsStartUntilAHandlerTakesIt) {
  connectByHand();
  std::string seen;
  const auto handler = [&](char name, int wantedId) {
    return [&seen, name, wantedId](OvRobotPacket* packet) {
      const int byte = packet->readUInt8();
      // The handlers read one byte each. The 0x90 packet gives "f1" and stops there, as the front
      // handler takes it; 0x41 gives "f2b2" and 0xAB "f3b3". The back handler can see the same
      // byte only if the packet is rewound before each offer.
      seen += byte != 0 ? name + std::to_string(byte) : "";
      return packet->getID() == wantedId;
    };
  };
  RetLambda1<bool, OvRobotPacket*> front(handler('f', 0x90));
  RetLambda1<bool, OvRobotPacket*> back(handler('b', 0x41));
  robot.addPacketHandler(&back, kListBack);
  robot.addPacketHandler(&front, kListFront);
  // A position other than the two list ends is refused with a log line, and the handler is not
  // added a second time: each packet shows only one "f".
  robot.addPacketHandler(&front, 3);
  robot.addRunExitCB(note(""), 0);

  deliver(FakeController::frame(0x90, {1, 0, 0, 0}) + FakeController::frame(0x41, {2}) +
          FakeController::frame(0xAB, {3}));
  EXPECT_EQ(seen, "f1f2b2f3b3");
  // The front handler took the encoder packet, so nothing behind it stored the 1 in its data.
  EXPECT_EQ(robot.getLeftEncoder(), 0);
  EXPECT_THAT(log.text(), testing::StartsWith("OvRobot::addPacketHandler: Invalid position.\n"
                                              "OvRobot::addRunExitCB: Invalid position\n"));
  EXPECT_THAT(log.text(), testing::EndsWith("No packet handled wanted packet with ID: 0xab\n"));
}

// With a cycle time that never runs out during the test, only a motor packet can end a pass. Each
// round first sends a packet of another kind and gives it 20 ms to move the counter, which it must
// not do.
TEST_F(RobotCycle, IsPacedByTheMotorPacketsWhenChained) {
  connectByHand();
  robot.setCycleTime(kNever);
  robot.runInNewThread();
  for (unsigned int counter = 2; counter < 6; ++counter) {
    ASSERT_TRUE(eventually([&] { return robot.getCounter() == counter; }));
    controller.sendPacket(0x90);
    sleepMs(20);
    EXPECT_EQ(robot.getCounter(), counter);
    controller.sendMotorPacket();
  }
  robot.stopCycle(false);
  // The last pass is still waiting for its motor packet, and the loop notices the stop only once
  // that wait is over.
  controller.sendMotorPacket();
}

TEST_F(RobotCycle, SleepsAwayTheCycleTimeOtherwise) {
  robot.setCycleTime(60);
  const OvTime start;
  robot.runInNewThread();
  ASSERT_TRUE(waitForPasses(5));
  // The counter has to rise six times, 60 ms apart, which takes about 300 ms; 200 leaves a margin.
  // There is no upper bound, as a busy machine may be slower.
  EXPECT_GE(start.mSecSince(), 200);
}

TEST_F(RobotCycle, ReachesItsOtherTasksUnderAFloodOfPackets) {
  connectByHand();
  // Each packet handled brings another one, so there is always one more to read. A pass that read
  // until the line was empty would never reach the user task, which alone ends the flood by
  // removing this handler.
  RetLambda1<bool, OvRobotPacket*> slow([&](OvRobotPacket* /*packet*/) {
    controller.sendPacket(0x41);
    sleepMs(20);
    return true;
  });
  robot.addPacketHandler(&slow);
  robot.addUserTask("task", 1, callback([&] { robot.remPacketHandler(&slow); }));
  controller.sendRaw(FakeController::frame(0x41) + FakeController::frame(0x41));
  sleepMs(20);
  robot.loopOnce();
}

TEST_F(RobotCycle, WarnsOfSlowTasksAndOfWaitsForTheLock) {
  // Runs the loop for two passes, the first doing the given work and the second stopping it, and
  // returns what was logged meanwhile.
  const auto runWith = [&](const std::function<void()>& firstPass) {
    // In a run the counter goes up before the tasks are called, so the first pass sees the present
    // value plus one.
    const unsigned int first = robot.getCounter() + 1;
    Lambda task([&] { robot.getCounter() == first ? firstPass() : robot.stopCycle(false); });
    robot.addUserTask("slow", 1, &task);
    robot.run();
    robot.remUserTask(&task);
    return log.take();
  };
  EXPECT_EQ(runWith([] { sleepMs(5); }), "") << "the warnings are off";

  robot.setCycleWarningTime(500);
  EXPECT_THAT(runWith([] { sleepMs(510); }),
              MatchesRegex("Warning: Task 'slow' took [0-9]+ ms to run \\(longer than the 500 "
                           "warning time\\)\nWarning: OvRobot sync tasks too long at [0-9]+ ms, "
                           "\\(20 ms normal 500 ms warning\\)\n"));
  // The comma keeps both in one expression: the exemption has to be set during the very pass that
  // is slow, and it silences the task's warning as well as the cycle's.
  EXPECT_EQ(runWith([&] { robot.setNoTimeWarningThisCycle(true), sleepMs(510); }), "");

  // The loop cannot tell a long sleep from a wait for the lock.
  robot.setCycleTime(600);
  // The pass still sleeps by the 600 ms it started with, which is over the 500 ms limit though no
  // task was slow. The message quotes the 20 ms that the task has set since.
  EXPECT_THAT(
      runWith([&] { robot.setCycleTime(20); }),
      MatchesRegex("Warning: OvRobot cycle took too long because the loop was waiting for "
                   "lock.\n\tThe cycle took [0-9]+ ms, \\(20 ms normal 500 ms warning\\)\n"));
}

TEST_F(RobotCycle, CanRunAgainAfterALostConnectionHasEndedIt) {
  ASSERT_TRUE(robot.blockingConnect());
  robot.runInNewThread(true);
  // Had the call before not marked the loop as running by the time it returned, this one would
  // start a cycle here and block the test. Both extra starts have to be refused.
  robot.run();
  robot.runInNewThread();
  EXPECT_EQ(countOf(log.text(), "The robot is already running, cannot run it again.\n"), 2);
  EXPECT_EQ(robot.waitForRunExit(20), OvRobot::WaitTimedOut);

  controller.reset();
  ASSERT_EQ(robot.waitForRunExit(kPatienceMs), OvRobot::WaitRunExit);
  EXPECT_FALSE(robot.isRunning());
  // Polled, because the callbacks may still be under way when the waiter is woken.
  ASSERT_TRUE(eventually([&] { return events() == "settling, connected, dropped, run exit"; }));

  // Without a connection a run that is to end with it ends at once, but it still counts as a run
  // and calls the exit callback.
  robot.run(true);
  EXPECT_EQ(events(), "settling, connected, dropped, run exit, run exit");
  EXPECT_EQ(countOf(log.text(), "Exiting robot run because of lost connection.\n"), 2);
}

TEST_F(RobotCycle, NeverRunsTwiceWhenRestartedAtOnce) {
  robot.setCycleTime(2);
  for (int round = 0; round < 50; ++round) {
    // Holding the robot keeps each new cycle from getting on before its stop is given, so starts
    // pile up on cycles that have not ended. Every one of the 50 has to reach its exit, and none
    // may be refused as already running.
    std::lock_guard guard(robot);
    robot.runInNewThread();
    robot.stopCycle(false);
  }
  ASSERT_TRUE(eventually([&] { return countOf(events(), "run exit") == 50; }));
  EXPECT_EQ(log.text(), "");
}

TEST_F(RobotCycle, DisconnectsBetweenItsLastPassAndItsEndWhenAnotherThreadStopsIt) {
  ASSERT_TRUE(robot.blockingConnect());
  std::atomic<bool> inLastPass{false};
  robot.addUserTask("last", 2, callback([&] {
                      inLastPass = true;
                      // Holds the pass open until the stop has been asked for. The 50 ms after it
                      // give the other thread time to disconnect too early, which would put
                      // "disconnected" ahead of "task".
                      EXPECT_TRUE(eventually([&] { return !robot.isRunning(); }));
                      sleepMs(50);
                    }));
  robot.addUserTask("note", 1, note("task"));
  auto stopper = inThread([&] {
    EXPECT_TRUE(eventually([&] { return inLastPass.load(); }));
    robot.stopCycle(true);
  });
  robot.run();
  EXPECT_EQ(events(), "settling, connected, task, disconnected, run exit");
  EXPECT_EQ(serial.getStatus(), OvDeviceConnection::StatusClosed);
}

// The rounds take turns at three endings: deleting with the lock held while the robot's own thread
// cycles, deleting while another thread is inside run(), and deleting as soon as run() returns,
// when the thread that stopped it may not have left stopCycle() yet.
TEST_F(RobotCycle, MayBeDestroyedUnderItsCycleAndUnderAThreadThatStopsIt) {
  for (int round = 0; round < 30; ++round) {
    // Declared ahead of the robot and the futures below, as the task and the threads use it to the
    // very end of the round.
    std::atomic<int> passes{0};
    Lambda task([&] { ++passes, sleepMs(1); });
    auto* const doomed = new OvRobot;
    doomed->setCycleTime(1);
    doomed->setCycleWarningTime(0);
    doomed->addUserTask("task", 1, &task);
    const auto awaitPass = [&] { EXPECT_TRUE(eventually([&] { return passes > 0; })); };

    if (round % 3 == 0) {
      doomed->runInNewThread();
      awaitPass();
      doomed->lock();
      delete doomed;
    } else if (round % 3 == 1) {
      auto runner = inThread([&] { doomed->run(); });
      awaitPass();
      delete doomed;
    } else {
      auto stopper = inThread([&] { awaitPass(), doomed->stopCycle(true); });
      doomed->run();
      delete doomed;
    }
  }
  Orvo::init(Orvo::SignalsNone);
  Orvo::shutdown();
}

// A report every 2 ms keeps the loop busy reading while this thread closes and opens the port
// under it.
TEST_F(RobotCycle, LetsAnotherThreadDisconnectAndReconnectWhileItReads) {
  controller.change([](State& state) { state.period = std::chrono::milliseconds(2); });
  robot.runInNewThread();
  ASSERT_TRUE(robot.blockingConnect());
  ASSERT_TRUE(waitForPasses(5));
  ASSERT_TRUE(robot.blockingConnect());
  ASSERT_TRUE(waitForPasses(5));
  ASSERT_TRUE(locked([&] { return robot.disconnect() && robot.blockingConnect(); }));
  ASSERT_TRUE(waitForPasses(5));
  locked([&] { robot.stopCycle(true); });
  EXPECT_FALSE(robot.isConnected());
  // Each of the three connections ends in its own way: by connecting again on top of it, by
  // disconnect(), and by the stop.
  EXPECT_EQ(countOf(events(), "settling, connected, disconnected"), 3);
  EXPECT_THAT(log.text(), testing::Not(HasSubstr("OvSerialConnection")));
}

TEST_F(RobotCycle, EndsABlockingConnectAndWakesItsWaitersWhenStopped) {
  EXPECT_EQ(robot.waitForConnect(20), OvRobot::WaitTimedOut);
  // Keeps the connect in its settling phase, so that only the stop can end it.
  robot.setSettlingTime(kNever);
  auto connect = inThread([&] { return robot.blockingConnect(); });
  ASSERT_TRUE(eventually([&] { return events() == "settling"; }));
  auto waiter = inThread([&] { return robot.waitForConnect(); });

  robot.stopCycle(true);
  EXPECT_FALSE(connect.get());
  EXPECT_TRUE(controller.waitForCommand(2, 1));
  // Repeated, as the waiter may be late.
  ASSERT_TRUE(eventually([&] {
    robot.stopCycle(false);
    return waiter.wait_for(kAtOnce) == std::future_status::ready;
  }));
  // The stop wakes the waiter with the same result as a connection would, so that result alone
  // does not prove there is one.
  EXPECT_EQ(waiter.get(), OvRobot::WaitConnected);
}

TEST_F(RobotCycle, IsNotKeptFromStoppingByConnectsThatFollowOneAnother) {
  robot.setSettlingTime(kNever);
  std::atomic<bool> isStopped{false};
  const auto keepConnecting = [&] {
    while (!isStopped) {
      robot.blockingConnect();
    }
  };
  // One has the lock and will ask for it again at once; the other is waiting for it.
  auto first = inThread(keepConnecting);
  auto second = inThread(keepConnecting);
  ASSERT_TRUE(eventually([&] { return events() == "settling"; }));

  auto stop = inThread([&] { robot.stopCycle(true); });
  EXPECT_EQ(stop.wait_for(kPatience), std::future_status::ready);
  isStopped = true;
  // A thread may have read the flag just before it was set and begun one more connect, which would
  // settle forever; hence the repeated stops.
  EXPECT_TRUE(eventually([&] {
    robot.stopCycle(false);
    return first.wait_for(kAtOnce) == std::future_status::ready &&
           second.wait_for(kAtOnce) == std::future_status::ready;
  }));
}

TEST_F(RobotCycle, MissesNoEventThatComesJustAsAWaitStarts) {
  // With no device every blockingConnect() fails quickly, and a run that needs a connection ends
  // by itself, so both events come close to the start of the wait for them.
  robot.setDeviceConnection(nullptr);
  robot.setCycleTime(0);
  for (int round = 0; round < 200; ++round) {
    robot.runInNewThread(true);
    ASSERT_EQ(robot.waitForRunExit(kPatienceMs), OvRobot::WaitRunExit);

    auto completion = inThread([&] { locked([&] { robot.completeConnection(); }); });
    ASSERT_EQ(robot.waitForConnect(kPatienceMs), OvRobot::WaitConnected);
    // Without this the next round's wait would find the old connection and return at once, testing
    // nothing.
    locked([&] { robot.dropConnection(); });

    auto failure = inThread([&] { robot.blockingConnect(); });
    ASSERT_EQ(robot.waitForConnectOrFailure(kPatienceMs), OvRobot::WaitFailedConnect);
  }
}

// A failure is remembered, so a wait that begins after it still returns it. Starting a connect
// clears it, hence the time-out, and stopping the thread whose cycle carried the connect along
// makes a new one.
TEST_F(RobotCycle, CountsAFailureUntilTheNextConnectAndAConnectThatLostItsCycleAsOne) {
  robot.failConnection();
  EXPECT_EQ(robot.waitForConnectOrFailure(kPatienceMs), OvRobot::WaitFailedConnect);

  robot.setSettlingTime(kNever);
  robot.runInNewThread();
  ASSERT_TRUE(locked([&] { return robot.startConnect(); }));
  EXPECT_EQ(robot.waitForConnectOrFailure(20), OvRobot::WaitTimedOut);
  OvThread::stopAllThreads();
  EXPECT_EQ(robot.waitForConnectOrFailure(kPatienceMs), OvRobot::WaitFailedConnect);
}

TEST_F(RobotCycle, LetsTasksAndCallbacksComeAndGoWhileItRuns) {
  OvFunctor* once = nullptr;
  // The callback removes itself while it is being called, from the connect callbacks and from the
  // tasks. It captures the pointer by reference because that is assigned only after the lambda has
  // been made.
  once = callback([&, noteIt = note("once")] {
    noteIt->invoke();
    robot.remConnectCallback(once);
    robot.remUserTask(once);
  });
  robot.addConnectCallback(once, kListFront);
  ASSERT_TRUE(robot.blockingConnect());
  robot.addUserTask("once", 1, once);
  robot.runInNewThread();

  for (int round = 0; round < 20; ++round) {
    std::atomic<int> runs{0};
    Lambda task([&] { ++runs; });
    locked([&] { robot.addUserTask("a", round, &task), robot.addSensorInterpTask("b", 1, &task); });
    EXPECT_TRUE(eventually([&] { return runs >= 2; }));
    // Has to happen under the lock and before the round ends: the task is a local, and no pass may
    // be calling it when it goes.
    locked([&] { robot.remUserTask(&task), robot.remSensorInterpTask("b"); });
  }
  EXPECT_EQ(events(), "settling, once, connected, once");
}

TEST_F(RobotCycle, RunsATaskOutsideTheLockerUnlockedAndLetsItComeAndGoToo) {
  std::atomic<int> runs{0};
  OvFunctor* const task = callback([&] {
    // Another thread takes the lock while this one waits for it, which would hang for good if the
    // loop held the lock here.
    inThread([&] { locked([] {}); }).wait();
    ++runs;
  });
  robot.setCycleTime(1);
  robot.runInNewThread();
  for (int round = 0; round < 20; ++round) {
    const int before = runs;
    // Alternates between the two ends of the tree, on either side of the tasks that lock and
    // unlock the robot.
    locked([&] { robot.getSyncTaskRoot()->addLeaf("outside", round % 2 == 0 ? 90 : 10, task); });
    EXPECT_TRUE(eventually([&] { return runs > before; }));
    // Unlike a user task, this leaf may be running at this moment, since the lock does not cover
    // it.
    locked([&] { delete robot.findTask("outside"); });
  }
  robot.stopCycle();
}

TEST_F(RobotCycle, FreesTheRobotWhenItsThreadIsCancelled) {
  std::atomic<bool> inTask{false};
  robot.addUserTask("stuck", 1, callback([&] {
                      // Not a blocking call: ThreadSanitizer loses track of a thread that is
                      // cancelled in one.
                      for (inTask = true;; std::this_thread::yield()) {
                        pthread_testcancel();
                      }
                    }));
  robot.runInNewThread();
  ASSERT_TRUE(eventually([&] { return inTask.load(); }));
  Orvo::shutdownByCancel();
  EXPECT_EQ(robot.waitForRunExit(kPatienceMs), OvRobot::WaitRunExit);
  // The cancelled thread held the lock in its task, so this succeeds only if the cancellation
  // released it.
  EXPECT_EQ(robot.lock(), 0);
  robot.unlock();
}

/// Before the fixture, whose controller thread must inherit the signal mask.
struct Library {
  Library() { Orvo::init(Orvo::SignalsThreaded); }
};

// Library comes first among the bases, and bases are built in that order; swapping them would
// start the controller's thread before the signals are set up.
class RobotProgram : Library, public RobotCycle {
protected:
  // The key handler reads standard input, so the terminal's device takes its place.
  RobotProgram() { dup2(terminal.device(), STDIN_FILENO); }

  // Reading single keys needs canonical mode off; that it is back on shows the settings were
  // restored.
  bool isTerminalRestored() const { return (terminal.deviceSettings().c_lflag & ICANON) != 0; }

  /// Calls `end` from the first pass, and goes through what a program does until its end.
  void runUntil(bool inNewThread, const std::function<void()>& end) {
    ASSERT_TRUE(robot.blockingConnect());
    auto keys = std::make_unique<OvKeyHandler>();
    robot.attachKeyHandler(keys.get());
    ASSERT_FALSE(isTerminalRestored());
    robot.addUserTask("end", 1, callback([&] { end(), robot.remUserTask("end"); }));

    // A thread that the shutdown joins, and that needs the robot on its way out.
    OvThread worker;
    Lambda work([&] {
      EXPECT_TRUE(eventually([&] { return !worker.isRunning(); }));
      locked([] {});
    });
    worker.create(&work);

    if (inNewThread) {
      robot.runInNewThread();
      ASSERT_EQ(robot.waitForRunExit(kPatienceMs), OvRobot::WaitRunExit);
    } else {
      robot.run();
    }
    EXPECT_TRUE(isTerminalRestored());
    EXPECT_TRUE(controller.waitForCommand(2, 1));
    EXPECT_TRUE(eventually([] { return !Orvo::isRunning(); }));
    keys.reset();  // before the robot, as when it is declared after it
    Orvo::shutdown();
    worker.waitUntilEnded();
    EXPECT_TRUE(
        eventually([&] { return events() == "settling, connected, disconnected, run exit"; }));
    EXPECT_THAT(log.text(), testing::Not(HasSubstr("OvMutex")));
  }

  PseudoTerminal terminal;
};

class RobotProgramEnds : public RobotProgram, public testing::WithParamInterface<bool> {};

// The parameter says whether the loop has a thread of its own or runs in the test's.
TEST_P(RobotProgramEnds, OnEscape) {
  runUntil(GetParam(), [&] { terminal.send("\x1B"); });
  EXPECT_THAT(log.text(), HasSubstr("Escape was pressed, program is exiting.\n"));
}

TEST_P(RobotProgramEnds, OnASignal) {
  runUntil(GetParam(), [] { kill(getpid(), SIGINT); });
}

INSTANTIATE_TEST_SUITE_P(Running, RobotProgramEnds, testing::Bool(),
                         [](const auto& info) { return info.param ? "InNewThread" : "Here"; });

TEST_F(RobotProgram, EndsOnEscapeWhenAThreadThatTheShutdownJoinsOwnsTheRobot) {
  Lambda work([&] {
    OvKeyHandler keys;
    OvRobot own;
    own.attachKeyHandler(&keys);
    own.runInNewThread();
    terminal.send("\x1B");
    own.waitForRunExit();
  });
  // Static, because the library keeps a pointer to the callback that uses it.
  static std::atomic<bool> isShutDown{false};
  static Lambda noteShutdown([] { isShutDown = true; });
  Orvo::addUninitCallback(&noteShutdown, kListBack);
  OvThread owner;
  owner.create(&work);
  ASSERT_TRUE(eventually([] { return isShutDown.load(); }));
  EXPECT_TRUE(isTerminalRestored());
}

TEST_F(RobotProgram, PollsOnlyTheKeyHandlerThatWasAttachedLast) {
  OvKeyHandler second;
  second.bindKey('a', note("second"));
  {
    OvKeyHandler first;
    robot.attachKeyHandler(&first);
    robot.attachKeyHandler(&second, false);
  }
  terminal.send("a\x1B");
  ASSERT_TRUE(eventually([&] {
    robot.loopOnce();
    return events() == "second";
  }));
  EXPECT_TRUE(Orvo::isRunning());
  robot.logAllTasks();
  // Attaching another handler has to replace the task of the first, which no longer exists by now.
  EXPECT_EQ(countOf(log.text(), "Key Handler"), 1);

  // Passes made by hand have no cycle's end to leave the shutdown to.
  robot.attachKeyHandler(&second, true);
  terminal.send("\x1B");
  ASSERT_TRUE(eventually([&] {
    robot.loopOnce();
    return !Orvo::isRunning();
  }));
  EXPECT_THAT(log.text(), testing::Not(HasSubstr("OvMutex")));
  // The handler is a local and goes before the fixture's robot, so it is detached first.
  robot.attachKeyHandler(nullptr);
}

TEST(RobotGuide, ItsProgramDrivesTheRobot) {
  FakeController controller;
  ChildProcess program({ROBOT_GUIDE_PROGRAM, controller.devicePath()});
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_THAT(program.output(), HasSubstr("Stopped at x 500, y 0, heading 90\n"));
  // Command 4 with argument 1 enables the motors, and the program should send it just once.
  EXPECT_EQ(controller.countCommands(4, 1), 1);
  EXPECT_EQ(controller.state().link, FakeController::Link::Closed);
}

}  // namespace
