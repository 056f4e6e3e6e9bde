#pragma once

#include <functional>
#include <optional>

#include "core/Platform.h"

/// The platform's part of OvThread. Results are 0 or an OvThread::Status, and failures are logged.
namespace nativeThread {

struct Options {
  bool joinable;
  bool lowerPriority;
  bool blockAllSignals;
};

/// Runs `body` in a new thread, which keeps it until it has returned.
int start(std::function<void*()> body, const Options& options, NativeThreadHandle& handle,
          NativeThreadId& id);

NativeThreadId currentId();

/// The id of a thread that was started elsewhere.
NativeThreadId idOf(NativeThreadHandle handle);

/// What the calling thread can be cancelled by, where the platform has such a thing.
std::optional<NativeThreadHandle> currentHandle();

/// Whether a thread can be started detached, or be detached later. Where it cannot, it may be
/// waited for whatever was asked.
extern const bool kHasDetachedState;

/// Whether a thread can be joined only once. Otherwise its handle is good until `release`.
extern const bool kJoinUsesUpHandle;

int join(NativeThreadHandle handle, void** result);
int cancel(NativeThreadHandle handle);

/// Gives up the claim to a thread whose handle is still good; it runs on.
void release(NativeThreadHandle handle);

void yield();

}  // namespace nativeThread
