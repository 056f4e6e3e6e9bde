#include "platform/win32/KernelObject.h"

#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace win32 {
namespace {

struct HandleTable {
  std::shared_mutex mutex;
  std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects;
  std::uintptr_t lastHandle = 0;
};

// Never destroyed, because threads may still be using their handles while the process exits.
HandleTable& handleTable() {
  static auto* const table = new HandleTable();
  return *table;
}

}  // namespace

HANDLE openHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = handleTable();
  const std::lock_guard guard(table.mutex);
  auto* const handle = reinterpret_cast<HANDLE>(++table.lastHandle);
  table.objects.emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<KernelObject> findObject(HANDLE handle) {
  HandleTable& table = handleTable();
  const std::shared_lock guard(table.mutex);
  const auto found = table.objects.find(handle);
  return found != table.objects.end() ? found->second : nullptr;
}

}  // namespace win32

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  const auto object = win32::findObject(handle);
  return object ? object->wait(milliseconds) : WAIT_FAILED;
}

BOOL CloseHandle(HANDLE handle) {
  // Held so that the object is destroyed outside the table's lock.
  const auto object = win32::findObject(handle);
  auto& table = win32::handleTable();
  const std::lock_guard guard(table.mutex);
  return table.objects.erase(handle) != 0;
}
