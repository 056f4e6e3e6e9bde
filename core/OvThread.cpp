#include "core/OvThread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "core/Immortal.h"
#include "core/NativeThread.h"
#include "core/OvLog.h"

/// One start of a thread object. The object, the table and the thread share it, so that any of
/// them may go first. Guarded by the table's lock.
struct OvThread::Run {
  enum class Origin {
    Created,    ///< by `create`
    Described,  ///< started elsewhere and given to the constructor
    Main,       ///< by `registerMainThread`
    Borrowed,   ///< a body that runs in its caller's thread
  };
  enum class Claim { None, Joinable, Joining, Joined };

  /// Marks the body as returned, also when the thread is cancelled.
  class EndGuard;

  explicit Run(Origin kind) : origin(kind) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  ~Run() {
    if (origin == Origin::Created && claim == Claim::Joinable) {
      nativeThread::release(*handle);
    }
  }

  /// The id of a thread that has ended may since have been given to another.
  bool isCallingThread() const {
    const bool ended = origin == Origin::Created && !bodyRuns;
    return !ended && id == nativeThread::currentId();
  }

  bool isCancellable() const {
    const bool alive = bodyRuns || origin == Origin::Main || origin == Origin::Described;
    return alive && handle && claim != Claim::Joined;
  }

  const Origin origin;
  NativeThreadId id{};
  std::optional<NativeThreadHandle> handle;
  Claim claim = Claim::None;
  NativeThreadId joiner{};  ///< while the claim is Joining
  bool bodyRuns = false;
  std::shared_ptr<Run> earlier;  ///< a start of the same object that had not ended by this one
};

/// The listed threads. A thread may have several entries, when tasks have run in it; the last one
/// is its current one. The lock is never held while waiting for a thread.
struct OvThread::Table {
  struct Entry {
    OvThread* thread;
    std::shared_ptr<Run> run;
  };
  using Lock = std::unique_lock<OvMutex>;

  template <typename Matches>
  void removeIf(Matches matches) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), matches), entries.end());
  }

  void remove(const OvThread* thread) {
    removeIf([&](const Entry& entry) { return entry.thread == thread; });
  }

  /// Makes `run` the latest start of `thread`, and forgets those that are over.
  void add(OvThread* thread, const std::shared_ptr<Run>& run) {
    removeIf([&](const Entry& entry) { return entry.thread == thread && !entry.run->bodyRuns; });
    run->earlier = thread->run_;
    while (run->earlier && !run->earlier->bodyRuns) {
      run->earlier = run->earlier->earlier;
    }
    thread->run_ = run;
    entries.push_back({thread, run});
  }

  OvThread* findCallingThread() const {
    const auto found = std::find_if(entries.rbegin(), entries.rend(), [](const Entry& entry) {
      return entry.run->isCallingThread();
    });
    return found != entries.rend() ? found->thread : nullptr;
  }

  bool isJoiningCallingThread(const Run& run) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) {
      return entry.run->isCallingThread() && entry.run->claim == Run::Claim::Joining &&
             entry.run->joiner == run.id;
    });
  }

  void waitForBody(Lock& lock, Run& run) {
    // A thread that Windows has terminated never reaches its EndGuard; only its handle tells.
    if (!nativeThread::kJoinUsesUpHandle && run.origin == Run::Origin::Created && run.bodyRuns) {
      join(lock, run, nullptr);
    }
    changed.wait(lock, [&] { return !run.bodyRuns || isJoiningCallingThread(run); });
  }

  int join(Lock& lock, Run& run, void** result) {
    if (nativeThread::kJoinUsesUpHandle) {
      run.claim = Run::Claim::Joining;
      run.joiner = nativeThread::currentId();
      changed.notify_all();
    }
    const NativeThreadHandle handle = *run.handle;
    lock.unlock();
    const int status = nativeThread::join(handle, result);
    lock.lock();
    if (status == 0) {
      run.bodyRuns = false;
    }
    if (nativeThread::kJoinUsesUpHandle) {
      run.claim = status == 0 ? Run::Claim::Joined : Run::Claim::Joinable;
    }
    return status;
  }

  OvMutex mutex;
  std::condition_variable_any changed;
  std::vector<Entry> entries;
};

class OvThread::Run::EndGuard {
public:
  explicit EndGuard(Run& run) : run_(run) {}
  EndGuard(const EndGuard&) = delete;
  EndGuard& operator=(const EndGuard&) = delete;

  ~EndGuard() {
    auto& table = immortal<Table>();
    std::lock_guard guard(table.mutex);
    run_.bodyRuns = false;
    table.changed.notify_all();
  }

private:
  Run& run_;
};

namespace {

int refuse(OvThread::Status status, const char* message) {
  OvLog::logString(OvLog::Terse, message);
  return status;
}

void* invokeBody(OvFunctor* body) {
  if (auto* const withResult = dynamic_cast<OvRetFunctor<void*>*>(body)) {
    return withResult->invokeWithResult();
  }
  if (body != nullptr) {
    body->invoke();
  }
  return nullptr;
}

}  // namespace

OvThread::OvThread(bool blockAllSignals) : blockAllSignals_(blockAllSignals) {}

OvThread::OvThread(NativeThreadHandle thread, bool joinable, bool blockAllSignals)
    : joinable_(joinable),
      blockAllSignals_(blockAllSignals),
      run_(std::make_shared<Run>(Run::Origin::Described)) {
  run_->id = nativeThread::idOf(thread);
  run_->handle = thread;
  run_->claim = joinable ? Run::Claim::Joinable : Run::Claim::None;
}

OvThread::OvThread(OvFunctor* body, bool joinable, bool blockAllSignals)
    : blockAllSignals_(blockAllSignals) {
  OvThread::create(body, joinable, /*lowerPriority=*/true);
}

OvThread::~OvThread() {
  unlist();
}

int OvThread::create(OvFunctor* body, bool joinable, bool lowerPriority) {
  joinable_ = joinable;
  body_ = body;
  running_ = true;

  const auto run = std::make_shared<Run>(Run::Origin::Created);
  const auto entryPoint = [run, body] {
    const Run::EndGuard guard(*run);
    return invokeBody(body);
  };

  // Held until the thread is listed, so that its body finds it there.
  auto& table = immortal<Table>();
  std::lock_guard guard(table.mutex);
  NativeThreadHandle handle{};
  const int status =
      nativeThread::start(entryPoint, {joinable, lowerPriority, blockAllSignals_}, handle, run->id);
  if (status == 0) {
    run->handle = handle;
    run->bodyRuns = true;
    if (joinable || !nativeThread::kHasDetachedState) {
      run->claim = Run::Claim::Joinable;
    }
    table.add(this, run);
  }
  return status;
}

void* OvThread::runHere(OvRetFunctor1<void*, void*>& body, void* argument) {
  const std::shared_ptr<Run> run = listCallingThread(/*isMainThread=*/false);
  const Run::EndGuard guard(*run);
  return body.invokeWithResult(argument);
}

std::shared_ptr<OvThread::Run> OvThread::listCallingThread(bool isMainThread) {
  joinable_ = true;
  running_ = true;

  auto run = std::make_shared<Run>(isMainThread ? Run::Origin::Main : Run::Origin::Borrowed);
  run->id = nativeThread::currentId();
  run->handle = nativeThread::currentHandle();
  run->bodyRuns = !isMainThread;

  auto& table = immortal<Table>();
  std::lock_guard guard(table.mutex);
  table.add(this, run);
  return run;
}

void OvThread::unlist() {
  auto& table = immortal<Table>();
  std::lock_guard guard(table.mutex);
  table.remove(this);
}

int OvThread::join(void** result) {
  const int status = doJoin(result);
  if (status == 0) {
    unlist();
  }
  return status;
}

int OvThread::doJoin(void** result) {
  auto& table = immortal<Table>();
  Table::Lock lock(table.mutex);
  const std::shared_ptr<Run> run = run_;

  if (!run || run->claim == Run::Claim::Joined) {
    return refuse(StatusNoSuchThread, "OvThread::join: Error in join: No such thread found");
  }
  if (run->isCallingThread()) {
    return refuse(StatusJoinSelf, "OvThread::join: Error in join: Trying to join on self");
  }
  if (run->origin == Run::Origin::Borrowed) {
    // The thread belongs to someone else and outlives the body.
    table.waitForBody(lock, *run);
    return 0;
  }
  if (run->claim != Run::Claim::Joinable) {
    return refuse(StatusNotJoinable,
                  "OvThread::join: Error in join: Thread is detached or another thread is waiting");
  }
  return table.join(lock, *run, result);
}

int OvThread::detach() {
  if (!nativeThread::kHasDetachedState) {
    return 0;
  }
  std::lock_guard guard(immortal<Table>().mutex);
  if (!run_ || run_->claim == Run::Claim::Joined) {
    return refuse(StatusNoSuchThread, "OvThread::detach: Error in detach: No such thread found");
  }
  if (!joinable_ || run_->claim == Run::Claim::Joining) {
    return refuse(StatusAlreadyDetached,
                  "OvThread::detach: Error in detach: OvThread is already detached");
  }
  if (run_->claim == Run::Claim::Joinable) {
    nativeThread::release(*run_->handle);
    run_->claim = Run::Claim::None;
  }
  joinable_ = false;
  return 0;
}

int OvThread::cancel() {
  auto& table = immortal<Table>();
  std::lock_guard guard(table.mutex);
  table.remove(this);
  if (!run_) {
    return StatusNoSuchThread;
  }
  return run_->isCancellable() ? nativeThread::cancel(*run_->handle) : 0;
}

void OvThread::waitUntilEnded() {
  auto& table = immortal<Table>();
  Table::Lock lock(table.mutex);
  for (std::shared_ptr<Run> run = run_; run; run = run->earlier) {
    if (!run->isCallingThread()) {
      table.waitForBody(lock, *run);
    }
  }
}

void OvThread::stopAndWait() {
  requestStop();
  waitUntilEnded();
  unlist();
}

bool OvThread::isRunningLocked() {
  std::lock_guard guard(mutex_);
  return running_;
}

const NativeThreadHandle* OvThread::getThreadHandle() const {
  std::lock_guard guard(immortal<Table>().mutex);
  return run_ && run_->handle ? &*run_->handle : nullptr;
}

void OvThread::registerMainThread() {
  struct MainThread : OvThread {};

  auto& table = immortal<Table>();
  Table::Lock lock(table.mutex);
  if (table.entries.empty()) {
    lock.unlock();
    immortal<MainThread>().listCallingThread(/*isMainThread=*/true);
  }
}

OvThread* OvThread::currentThread() {
  auto& table = immortal<Table>();
  std::lock_guard guard(table.mutex);
  return table.findCallingThread();
}

void OvThread::stopAllThreads() {
  auto& table = immortal<Table>();
  std::lock_guard guard(table.mutex);
  for (const Table::Entry& entry : table.entries) {
    entry.thread->requestStop();
  }
}

void OvThread::joinAllThreads() {
  auto& table = immortal<Table>();
  Table::Lock lock(table.mutex);

  std::vector<std::shared_ptr<Run>> runs;
  if (table.findCallingThread() != nullptr) {
    for (const auto& [thread, run] : table.entries) {
      if (run->origin == Run::Origin::Created && thread->joinable_ && !run->isCallingThread()) {
        runs.push_back(run);
      }
    }
  }
  for (const std::shared_ptr<Run>& run : runs) {
    if (run->claim == Run::Claim::Joinable) {
      table.join(lock, *run, nullptr);
    } else if (run->claim == Run::Claim::Joining) {
      table.waitForBody(lock, *run);
    }
  }
  table.entries.clear();
}

void OvThread::cancelAllThreads() {
  auto& table = immortal<Table>();
  std::lock_guard guard(table.mutex);
  for (const auto& [thread, run] : table.entries) {
    if (run->isCancellable() && !run->isCallingThread()) {
      nativeThread::cancel(*run->handle);
    }
    thread->requestStop();
  }
  table.entries.clear();
}

void OvThread::yield() {
  nativeThread::yield();
}
