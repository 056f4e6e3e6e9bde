#pragma once

#include <atomic>
#include <memory>

#include "core/OvFunctor.h"
#include "core/OvMutex.h"
#include "core/Platform.h"

/// One thread, with a running flag that its body polls and a lock for the body and its users.
///
/// Started threads are listed in a process-wide table, through which the library stops and joins
/// them all at shutdown. Any thread may call any operation. Destroying the object unlists it but
/// neither stops nor joins the thread: see `stopAndWait`.
class OvThread {
public:
  /// Results other than 0. Every failure is also logged.
  enum Status : int {
    StatusFailed = 1,
    StatusNoResource = 2,
    StatusNoSuchThread = 3,
    StatusNotJoinable = 4,
    StatusJoinSelf = 5,
    StatusAlreadyDetached = 6,
  };

  /// With `blockAllSignals`, whoever starts the thread keeps every signal blocked from then on,
  /// and the new thread blocks the common ones (OvSignalHandler). No effect in the server's build.
  explicit OvThread(bool blockAllSignals = true);

  /// Describes a thread that already runs. It is not listed.
  OvThread(NativeThreadHandle thread, bool joinable, bool blockAllSignals);

  /// Starts `body` at once.
  explicit OvThread(OvFunctor* body, bool joinable = true, bool blockAllSignals = true);

  virtual ~OvThread();
  OvThread(const OvThread&) = delete;
  OvThread& operator=(const OvThread&) = delete;

  /// Runs `body`, which is borrowed, in a new thread. The result of an OvRetFunctor<void*> becomes
  /// the thread's. `lowerPriority` means idle priority in the server's build, and nothing in the
  /// client's.
  virtual int create(OvFunctor* body, bool joinable = true, bool lowerPriority = true);

  /// Clears the running flag. An override runs under the table's lock when all threads are
  /// stopped, so it must not start, join or look up threads.
  virtual void requestStop() { running_ = false; }

  /// Waits for the thread to end, then unlists it.
  int join(void** result = nullptr);

  /// `join` without the unlisting.
  int doJoin(void** result = nullptr);

  int detach();

  /// Unlists the thread and ends it by force, wherever it is. Returns the platform's result.
  int cancel();

  /// Waits until the body has returned, however it was started, detached threads included. Returns
  /// at once in the body's own thread, and as soon as the body joins the caller, as a shutdown
  /// does: neither could end otherwise. Such a body must not use its object after that join.
  void waitUntilEnded();

  /// `requestStop`, `waitUntilEnded`, and unlists the thread. For the destructor of a class whose
  /// members the body uses.
  void stopAndWait();

  bool isRunning() const { return running_; }
  bool isRunningLocked();
  void setRunning(bool running) { running_ = running; }
  bool isJoinable() const { return joinable_; }
  bool blocksAllSignals() const { return blockAllSignals_; }
  OvFunctor* getFunctor() const { return body_; }

  /// Null before the first start; valid until the next one.
  const NativeThreadHandle* getThreadHandle() const;

  /// The object's own lock, with the results of OvMutex.
  int lock() { return mutex_.lock(); }
  int tryLock() { return mutex_.tryLock(); }
  int unlock() { return mutex_.unlock(); }

  /// Lists the calling thread, unless any thread is listed.
  static void registerMainThread();

  /// What is listed for the calling thread, or null.
  static OvThread* currentThread();

  /// Asks every listed thread to stop, and returns at once.
  static void stopAllThreads();

  /// Joins every other joinable thread that `create` started, then empties the table. A caller
  /// that is not listed joins none.
  static void joinAllThreads();

  /// Stops every listed thread, cancels the others that still run, and empties the table.
  static void cancelAllThreads();

  static void yield();

protected:
  /// Lists this object for the calling thread and runs `body` there. The entry stays afterwards.
  void* runHere(OvRetFunctor1<void*, void*>& body, void* argument);

private:
  struct Run;
  struct Table;

  std::shared_ptr<Run> listCallingThread(bool isMainThread);
  void unlist();

  OvMutex mutex_;
  std::atomic<bool> running_{false};
  std::atomic<bool> joinable_{false};
  const bool blockAllSignals_;
  std::atomic<OvFunctor*> body_{nullptr};
  std::shared_ptr<Run> run_;  ///< the latest start; guarded by the table's lock
};
