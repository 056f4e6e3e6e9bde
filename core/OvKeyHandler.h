#pragma once

#include <atomic>
#include <map>

#include "core/OvFunctor.h"
#include "core/Platform.h"

/// Calls a callback for each key pressed on the terminal of standard input, which it keeps
/// unbuffered and silent until it is restored. For one thread, but any may call `restoreTerminal`.
///
/// The server's build leaves the terminal alone.
class OvKeyHandler {
public:
  /// Any other key has the code of its byte, taken as signed.
  enum Key : int {
    KeyUp = 256,
    KeyDown,
    KeyLeft,
    KeyRight,
    KeyEscape,
    KeySpace,
    KeyTab,
    KeyEnter,
    KeyBackspace,
    KeyF1,
    KeyF2,
    KeyF3,
    KeyF4,
  };

  /// A blocking handler waits for keys; otherwise it takes only those already pressed.
  explicit OvKeyHandler(bool blocking = false);
  ~OvKeyHandler();
  OvKeyHandler(const OvKeyHandler&) = delete;
  OvKeyHandler& operator=(const OvKeyHandler&) = delete;

  /// Puts the terminal's settings back, for good: `pollKeys` does nothing afterwards.
  void restoreTerminal();

  /// Borrows `functor`. False when the key is already bound.
  bool bindKey(int key, OvFunctor* functor);

  /// False when nothing was bound.
  bool unbindKey(int key);
  bool unbindFunctor(const OvFunctor* functor);

  /// Handles keys until there is none.
  void pollKeys();

  /// The next key, or -1.
  int readKey();

private:
  // The platform's part.
  void takeTerminal(bool blocking);
  void giveTerminalBack();

  std::map<int, OvFunctor*> bindings_;
  const bool blocking_;
  std::atomic<bool> restored_{false};
  std::atomic<bool> polling_{false};  ///< in a read that is not meant to wait
  NativeTerminalSettings savedSettings_{};
};
