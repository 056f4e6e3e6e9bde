#pragma once

#include <algorithm>
#include <cstddef>
#include <memory_resource>
#include <vector>

/// The positions that the library's `add...(callback, position)` operations take.
inline constexpr int kListFront = 1;
inline constexpr int kListBack = 2;

/// An ordered list of borrowed callbacks that may be changed by the callbacks it is running: one
/// that is removed meanwhile is not called any more, one that is added waits for the next run.
/// Not thread-safe.
template <typename Callback>
class CallbackList {
public:
  void pushFront(Callback* callback) { callbacks_.insert(callbacks_.begin(), callback); }
  void pushBack(Callback* callback) { callbacks_.push_back(callback); }

  /// False, and nothing is added, unless `position` is kListFront or kListBack.
  [[nodiscard]] bool add(Callback* callback, int position) {
    if (position == kListFront) {
      pushFront(callback);
    } else if (position == kListBack) {
      pushBack(callback);
    }
    return position == kListFront || position == kListBack;
  }

  /// Removes every occurrence.
  void remove(const Callback* callback) {
    callbacks_.erase(std::remove(callbacks_.begin(), callbacks_.end(), callback), callbacks_.end());
  }

  bool contains(const Callback* callback) const {
    return std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end();
  }

  bool empty() const { return callbacks_.empty(); }
  std::size_t size() const { return callbacks_.size(); }
  const std::vector<Callback*>& items() const { return callbacks_; }

  /// Hands the callbacks to `visit`, front to back, until it returns true; says whether it did.
  template <typename Visit>
  bool visitUntil(Visit visit) const {
    // A list of the usual length is copied on the stack: lists run every millisecond, and inside
    // signal handlers.
    void* room[kUsualLength];
    std::pmr::monotonic_buffer_resource arena(room, sizeof room);
    const std::pmr::vector<Callback*> atStart(callbacks_.begin(), callbacks_.end(), &arena);
    return std::any_of(atStart.begin(), atStart.end(), [&](Callback* callback) {
      return callback != nullptr && contains(callback) && visit(*callback);
    });
  }

  /// Invokes every callback, front to back.
  template <typename... Arguments>
  void invokeAll(Arguments... arguments) const {
    visitUntil([&](Callback& callback) {
      callback.invoke(arguments...);
      return false;
    });
  }

private:
  static constexpr std::size_t kUsualLength = 16;

  std::vector<Callback*> callbacks_;
};
