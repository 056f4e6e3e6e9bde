#include <list>

#include "platform/win32/KernelObject.h"

namespace {

class Event : public win32::KernelObject {
public:
  explicit Event(bool signalled) : signalled_(signalled) {}

  DWORD wait(DWORD milliseconds) override {
    std::unique_lock lock(mutex_);
    if (signalled_) {
      signalled_ = false;
      return WAIT_OBJECT_0;
    }
    Waiter waiter(waiters_);
    return win32::waitFor(changed_, lock, milliseconds, [&] { return waiter.released; })
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
  }

  /// The signal goes to one particular waiter, so that two in a row release two, and a thread that
  /// comes later cannot take it.
  void signal(bool keepIfUnheard) {
    const std::lock_guard guard(mutex_);
    signalled_ = keepIfUnheard && waiters_.empty();
    if (!waiters_.empty()) {
      waiters_.front()->released = true;
      waiters_.pop_front();
      changed_.notify_all();
    }
  }

private:
  /// A place in the queue, which is given up however the wait ends.
  struct Waiter {
    explicit Waiter(std::list<Waiter*>& waiters) : queue(waiters) { queue.push_back(this); }
    ~Waiter() { queue.remove(this); }

    std::list<Waiter*>& queue;
    bool released = false;
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  std::list<Waiter*> waiters_;
  bool signalled_;
};

BOOL signalEvent(HANDLE handle, bool keepIfUnheard) {
  const auto event = win32::objectOf<Event>(handle);
  if (!event) {
    return FALSE;
  }
  event->signal(keepIfUnheard);
  return TRUE;
}

}  // namespace

HANDLE CreateEventA(void* /*attributes*/, BOOL manualReset, BOOL initiallySignalled,
                    const char* /*name*/) {
  return manualReset ? nullptr : win32::openHandle(std::make_shared<Event>(initiallySignalled));
}

BOOL SetEvent(HANDLE event) {
  return signalEvent(event, true);
}

BOOL PulseEvent(HANDLE event) {
  return signalEvent(event, false);
}
