#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#include "platform/win32/KernelObject.h"

namespace {

// The weakest nice value rather than SCHED_IDLE, which gets a fifth as much of a busy processor:
// Windows does not let an idle thread starve either.
constexpr int kIdleNiceness = 19;

// Ids are counted, not taken from the kernel: it gives a thread's number away as soon as the thread
// ends, while Windows keeps it for as long as there is a handle.
DWORD newThreadId() {
  static std::atomic<DWORD> lastId{0};
  return ++lastId;
}

thread_local DWORD ownId = 0;

class Thread : public win32::KernelObject, public std::enable_shared_from_this<Thread> {
public:
  Thread(LPTHREAD_START_ROUTINE routine, void* parameter)
      : routine_(routine), parameter_(parameter) {}

  ~Thread() override {
    if (joinable_) {
      pthread_detach(native_);
    }
  }

  DWORD id() const { return id_; }

  bool start() {
    const std::lock_guard guard(mutex_);
    joinable_ = pthread_create(&native_, nullptr, &Thread::run, this) == 0;
    if (joinable_) {
      self_ = shared_from_this();
    }
    return joinable_;
  }

  DWORD wait(DWORD milliseconds) override {
    std::unique_lock lock(mutex_);
    if (!win32::waitFor(changed_, lock, milliseconds, [this] { return ended_; })) {
      return WAIT_TIMEOUT;
    }
    // The thread's mutexes count as abandoned only once the kernel has seen it go.
    if (joinable_) {
      pthread_join(native_, nullptr);
      joinable_ = false;
    }
    return WAIT_OBJECT_0;
  }

  bool makeIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return kernelId_ != 0; });
    // On Linux a nice value belongs to one thread.
    return ended_ || setpriority(PRIO_PROCESS, kernelId_, kIdleNiceness) == 0;
  }

  bool terminate() {
    const std::lock_guard guard(mutex_);
    return ended_ || pthread_cancel(native_) == 0;
  }

private:
  /// The time for which the thread runs, whether it returns or is cancelled.
  class Lifetime {
  public:
    explicit Lifetime(Thread& thread) {
      const std::lock_guard guard(thread.mutex_);
      thread_ = std::move(thread.self_);
      thread_->kernelId_ = gettid();
      thread_->changed_.notify_all();
    }

    ~Lifetime() {
      const std::lock_guard guard(thread_->mutex_);
      // As on Windows, an open handle does not keep the stack of a thread that has ended. Only one
      // that abandons a mutex has to be joined: see `wait`.
      if (!win32::ownsAMutex()) {
        pthread_detach(thread_->native_);
        thread_->joinable_ = false;
      }
      thread_->ended_ = true;
      thread_->changed_.notify_all();
    }

  private:
    std::shared_ptr<Thread> thread_;
  };

  static void* run(void* self) {
    Thread& thread = *static_cast<Thread*>(self);
    const Lifetime lifetime(thread);
    ownId = thread.id_;
    thread.routine_(thread.parameter_);
    return nullptr;
  }

  const LPTHREAD_START_ROUTINE routine_;
  void* const parameter_;
  const DWORD id_ = newThreadId();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<Thread> self_;  ///< keeps the object alive until the new thread takes it over
  pthread_t native_{};
  pid_t kernelId_ = 0;
  bool joinable_ = false;
  bool ended_ = false;
};

}  // namespace

HANDLE CreateThread(void* /*attributes*/, SIZE_T /*stackSize*/, LPTHREAD_START_ROUTINE routine,
                    void* parameter, DWORD /*flags*/, DWORD* id) {
  const auto thread = std::make_shared<Thread>(routine, parameter);
  if (!thread->start()) {
    return nullptr;
  }
  if (id != nullptr) {
    *id = thread->id();
  }
  return win32::openHandle(thread);
}

DWORD GetCurrentThreadId() {
  if (ownId == 0) {
    ownId = newThreadId();
  }
  return ownId;
}

DWORD GetThreadId(HANDLE thread) {
  const auto object = win32::objectOf<Thread>(thread);
  return object ? object->id() : 0;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  const auto object = win32::objectOf<Thread>(thread);
  return object && priority == THREAD_PRIORITY_IDLE && object->makeIdle();
}

BOOL TerminateThread(HANDLE thread, DWORD /*exitCode*/) {
  const auto object = win32::objectOf<Thread>(thread);
  return object && object->terminate();
}
