#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win32/Threads.h"

/// The inside of the layer. Nothing outside this folder uses it.
namespace win32 {

/// What a HANDLE stands for.
class KernelObject {
public:
  KernelObject() = default;
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  /// The work of WaitForSingleObject.
  virtual DWORD wait(DWORD milliseconds) = 0;
};

/// A new handle, which keeps `object` alive until it is closed.
HANDLE openHandle(std::shared_ptr<KernelObject> object);

/// Null unless `handle` is open.
std::shared_ptr<KernelObject> findObject(HANDLE handle);

/// Null unless `handle` is open and stands for a `T`.
template <typename T>
std::shared_ptr<T> objectOf(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(findObject(handle));
}

/// Whether the calling thread owns any mutex.
bool ownsAMutex();

/// Waits for `isDone` to hold; false when `milliseconds`, which may be INFINITE, ran out first.
template <typename Predicate>
bool waitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
             DWORD milliseconds, Predicate isDone) {
  if (milliseconds == INFINITE) {
    changed.wait(lock, isDone);
    return true;
  }
  return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isDone);
}

}  // namespace win32
