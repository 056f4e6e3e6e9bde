#include <sched.h>

#include <cerrno>
#include <memory>

#include "core/NativeThread.h"
#include "core/OvLog.h"
#include "core/OvSignalHandler.h"
#include "core/OvThread.h"

namespace nativeThread {
namespace {

struct Start {
  std::function<void*()> body;
  bool blockSignals;
};

void* threadEntry(void* argument) {
  const std::unique_ptr<Start> start(static_cast<Start*>(argument));
  if (start->blockSignals) {
    OvSignalHandler::maskCommonInThisThread();
  }
  return start->body();
}

}  // namespace

const bool kHasDetachedState = true;
const bool kJoinUsesUpHandle = true;

int start(std::function<void*()> body, const Options& options, NativeThreadHandle& handle,
          NativeThreadId& id) {
  // The new thread inherits the mask, so no signal reaches it before it has set its own.
  if (options.blockAllSignals) {
    OvSignalHandler::maskAllInThisThread();
  }

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes,
                              options.joinable ? PTHREAD_CREATE_JOINABLE : PTHREAD_CREATE_DETACHED);
  auto* const argument = new Start{std::move(body), options.blockAllSignals};
  const int error = pthread_create(&handle, &attributes, threadEntry, argument);
  pthread_attr_destroy(&attributes);

  if (error == 0) {
    id = handle;
    return 0;
  }
  delete argument;
  if (error == EAGAIN) {
    OvLog::log(OvLog::Terse,
               "OvThread::create: Error in create, not enough system resources in "
               "pthread_create()");
    return OvThread::StatusNoResource;
  }
  OvLog::log(OvLog::Terse, "OvThread::create: Unknown error in create.");
  return OvThread::StatusFailed;
}

NativeThreadId currentId() {
  return pthread_self();
}

NativeThreadId idOf(NativeThreadHandle handle) {
  return handle;
}

std::optional<NativeThreadHandle> currentHandle() {
  return pthread_self();
}

int join(NativeThreadHandle handle, void** result) {
  // OvThread has ruled out the other errors. This one remains when two threads join each other.
  if (pthread_join(handle, result) == EDEADLK) {
    OvLog::log(OvLog::Terse, "OvThread::join: Error in join: Trying to join on self");
    return OvThread::StatusJoinSelf;
  }
  return 0;
}

int cancel(NativeThreadHandle handle) {
  return pthread_cancel(handle);
}

void release(NativeThreadHandle handle) {
  pthread_detach(handle);
}

void yield() {
  sched_yield();
}

}  // namespace nativeThread
