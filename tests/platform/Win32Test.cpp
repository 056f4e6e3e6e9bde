/*
 * Checks the mutexes, events, threads, libraries and sockets of the Win32 layer by the results
 * that its callers get. A mutex is owned by a thread, so these tests run part of their work in a
 * second one, through Thread or inAnotherThread, and compare what each thread is granted. Both
 * wait for the thread to end, which lets a body capture locals by reference, as long as they are
 * declared before the Thread. Short timeouts show that a wait is not granted; the long ones limit
 * how long a failing test can hang.
 */
#include "platform/Win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "tests/support/Wait.h"

namespace {

constexpr DWORD kPatienceMs = std::chrono::milliseconds(kPatience).count();

/// A thread that is waited for when the object goes.
class Thread {
public:
  // The new thread reads body_ through `this`, so body_ is set before the thread is created and
  // the object must stay where it is.
  explicit Thread(std::function<void()> body) : body_(std::move(body)) {
    handle = CreateThread(nullptr, 0, &Thread::run, this, 0, &id);
  }
  ~Thread() {
    // The wait has a limit, so a body that hangs fails the test instead of blocking it. A
    // terminated thread passes too.
    EXPECT_EQ(WaitForSingleObject(handle, kPatienceMs), WAIT_OBJECT_0);
    CloseHandle(handle);
  }

  HANDLE handle;
  DWORD id = 0;

private:
  static DWORD WINAPI run(void* self) {
    static_cast<Thread*>(self)->body_();
    return 0;
  }

  std::function<void()> body_;
};

void inAnotherThread(std::function<void()> body) {
  // Needs a name: the destructor at the closing brace does the waiting, so the body has run when
  // this returns.
  const Thread thread(std::move(body));
}

// Asks from a second thread, because the owner's own wait would succeed by recursion. The probe
// releases what it gets and so leaves the mutex as it was.
bool isFreeForOthers(HANDLE mutex) {
  DWORD result = WAIT_FAILED;
  inAnotherThread([&] {
    result = WaitForSingleObject(mutex, 1);
    // A release must succeed exactly when the wait did.
    EXPECT_EQ(ReleaseMutex(mutex) != FALSE, result == WAIT_OBJECT_0);
  });
  EXPECT_TRUE(result == WAIT_OBJECT_0 || result == DWORD{WAIT_TIMEOUT}) << result;
  return result == WAIT_OBJECT_0;
}

HANDLE newEvent() {
  // The first FALSE makes it reset itself after releasing one waiter, the second leaves it
  // unsignalled.
  return CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

// Success uses the signal up, so asking twice is not the same as asking once.
bool takesSignal(HANDLE event, DWORD milliseconds = 0) {
  return WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0;
}

TEST(Win32Mutex, IsRecursiveAndOnlyItsOwnerReleasesIt) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
  // Created as owned, the mutex is now held twice: the first release leaves it at one, the second
  // frees it, and a third fails because this thread no longer owns it.
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  EXPECT_FALSE(isFreeForOthers(mutex));

  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(isFreeForOthers(mutex));

  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(isFreeForOthers(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
}

TEST(Win32Mutex, ReportsAbandonmentOnceAndIsThenHeldOnce) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
  // The thread ends while it holds the mutex twice.
  inAnotherThread([&] {
    WaitForSingleObject(mutex, INFINITE);
    WaitForSingleObject(mutex, INFINITE);
  });

  // The new owner holds it once whatever the dead thread's count was, so a single release frees
  // it. The next waiter gets a plain WAIT_OBJECT_0.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(isFreeForOthers(mutex));
}

TEST(Win32Mutex, MayBeClosedWhileItIsHeld) {
  HANDLE own = CreateMutexA(nullptr, TRUE, nullptr);
  HANDLE foreign = CreateMutexA(nullptr, TRUE, nullptr);
  EXPECT_TRUE(CloseHandle(own));
  // Closed by a thread that does not own it, unlike the first.
  inAnotherThread([&] { EXPECT_TRUE(CloseHandle(foreign)); });

  // This thread's other mutexes are none the worse for it.
  HANDLE next = CreateMutexA(nullptr, TRUE, nullptr);
  EXPECT_TRUE(ReleaseMutex(next));
  EXPECT_TRUE(isFreeForOthers(next));
}

TEST(Win32Event, KeepsOneSignalButNoPulse) {
  HANDLE event = newEvent();
  EXPECT_EQ(WaitForSingleObject(event, 5), DWORD{WAIT_TIMEOUT});

  EXPECT_TRUE(SetEvent(event));
  // Signals are not counted: two without a waiter leave one.
  EXPECT_TRUE(SetEvent(event));
  EXPECT_TRUE(takesSignal(event));
  EXPECT_FALSE(takesSignal(event));

  EXPECT_TRUE(SetEvent(event));
  // With nobody waiting, a pulse releases no one and also clears the signal that was stored.
  EXPECT_TRUE(PulseEvent(event));
  EXPECT_FALSE(takesSignal(event));
}

TEST(Win32Event, ReleasesOneWaiterForEachSignalOrPulse) {
  HANDLE event = newEvent();
  std::atomic<int> released{0};
  const auto wait = [&] { released += takesSignal(event, INFINITE); };
  const Thread first(wait);
  const Thread second(wait);

  SetEvent(event);
  ASSERT_TRUE(eventually([&] { return released > 0; }));
  // Gives a second waiter that was wrongly released the time to show up in the count.
  Sleep(50);
  EXPECT_EQ(released, 1);

  // A pulse reaches just those who are waiting at that moment, and the second thread may not be
  // there yet, so it is repeated until both are counted.
  EXPECT_TRUE(eventually([&] { return PulseEvent(event) && released == 2; }));
  EXPECT_FALSE(takesSignal(event));
}

TEST(Win32Handle, FailsWhenClosedOrOfTheWrongKind) {
  HANDLE event = newEvent();
  EXPECT_FALSE(ReleaseMutex(event));

  EXPECT_TRUE(CloseHandle(event));
  EXPECT_FALSE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

TEST(Win32Thread, KnowsItsIdAndIsSignalledFromItsEndOn) {
  HANDLE mayEnd = newEvent();
  DWORD ownId = 0;
  const Thread thread([&] {
    ownId = GetCurrentThreadId();
    takesSignal(mayEnd, INFINITE);
  });
  EXPECT_EQ(WaitForSingleObject(thread.handle, 5), DWORD{WAIT_TIMEOUT});

  SetEvent(mayEnd);
  EXPECT_EQ(WaitForSingleObject(thread.handle, INFINITE), WAIT_OBJECT_0);
  // A thread's end is not used up by a wait, unlike an event's signal.
  EXPECT_EQ(WaitForSingleObject(thread.handle, 0), WAIT_OBJECT_0);
  // The thread has ended, so ownId can be read without a race.
  EXPECT_EQ(ownId, thread.id);
  EXPECT_EQ(GetThreadId(thread.handle), thread.id);
  EXPECT_NE(GetCurrentThreadId(), thread.id);
}

TEST(Win32Thread, IsTerminatedInTheMiddleOfAWait) {
  HANDLE started = newEvent();
  HANDLE event = newEvent();
  {
    const Thread thread([&] {
      SetEvent(started);
      takesSignal(event, INFINITE);
    });
    ASSERT_TRUE(takesSignal(started, kPatienceMs));
    // The block's end waits for the thread, so it is gone before the event is set.
    EXPECT_TRUE(TerminateThread(thread.handle, 0));
  }

  // The dead thread takes no signal.
  SetEvent(event);
  // A wait left behind by the thread would have swallowed the signal.
  EXPECT_TRUE(takesSignal(event));
}

TEST(Win32Library, IsFoundByItsDllName) {
  EXPECT_EQ(LoadLibraryA("no_such_library.dll"), nullptr);

  HMODULE library = LoadLibraryA("answer.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(GetProcAddress(library, "question"), nullptr);
  auto* const answer = reinterpret_cast<void (*)()>(GetProcAddress(library, "answer"));
  ASSERT_NE(answer, nullptr);
  // The pointer must have the function's real type again before it is called.
  EXPECT_EQ(reinterpret_cast<int (*)()>(answer)(), 42);
  EXPECT_TRUE(FreeLibrary(library));
}

TEST(Win32System, HasAScreenWiderThanAnyCapture) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

TEST(Win32Socket, IsRefusedOutsideStartupAndCleanup) {
  // Folds both outcomes into one number: the error code when creation fails, otherwise the result
  // of closing, which is 0 on success.
  const auto tryToCreate = [] {
    const SOCKET created = WSASocketA(AF_INET, SOCK_DGRAM, 0, nullptr, 0, 0);
    return created == INVALID_SOCKET ? WSAGetLastError() : closesocket(created);
  };
  EXPECT_EQ(tryToCreate(), WSANOTINITIALISED);

  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(tryToCreate(), 0);

  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(tryToCreate(), WSANOTINITIALISED);
}

}  // namespace
