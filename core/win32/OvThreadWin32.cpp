#include <memory>

#include "core/NativeThread.h"
#include "core/OvLog.h"
#include "core/OvThread.h"

namespace nativeThread {
namespace {

using Body = std::function<void*()>;

DWORD WINAPI threadEntry(void* argument) {
  const std::unique_ptr<Body> body(static_cast<Body*>(argument));
  (*body)();
  return 0;
}

}  // namespace

const bool kHasDetachedState = false;
const bool kJoinUsesUpHandle = false;

int start(std::function<void*()> body, const Options& options, NativeThreadHandle& handle,
          NativeThreadId& id) {
  auto* const argument = new Body(std::move(body));
  handle = CreateThread(nullptr, 0, threadEntry, argument, 0, &id);
  if (handle == nullptr) {
    delete argument;
    OvLog::log(OvLog::Terse, "OvThread::create: Failed to create thread.");
    return OvThread::StatusFailed;
  }
  if (options.lowerPriority) {
    SetThreadPriority(handle, THREAD_PRIORITY_IDLE);
  }
  return 0;
}

NativeThreadId currentId() {
  return GetCurrentThreadId();
}

NativeThreadId idOf(NativeThreadHandle handle) {
  return GetThreadId(handle);
}

// What Windows offers means "whoever is calling": a thread that waited on it would wait for itself.
std::optional<NativeThreadHandle> currentHandle() {
  return std::nullopt;
}

int join(NativeThreadHandle handle, void** /*result*/) {
  if (WaitForSingleObject(handle, INFINITE) != WAIT_OBJECT_0) {
    OvLog::log(OvLog::Terse, "OvThread::doJoin: Failed to join on thread.");
    return OvThread::StatusFailed;
  }
  return 0;
}

int cancel(NativeThreadHandle handle) {
  return TerminateThread(handle, 0) ? 0 : OvThread::StatusFailed;
}

void release(NativeThreadHandle handle) {
  CloseHandle(handle);
}

void yield() {
  Sleep(0);
}

}  // namespace nativeThread
