#pragma once

/// The process's one `T`, made on first use and never destroyed.
///
/// Process-wide state lives here because a detached thread may still be running while the process
/// exits, and because static objects of other files may use the library in any order.
template <typename T>
T& immortal() {
  static T* const instance = new T();
  return *instance;
}
