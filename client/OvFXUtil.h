#pragma once

#include <fx.h>

/// Fits an application's main window to its contents; `window` is any of its windows.
/// For the GUI thread only.
class OvFXUtil {
public:
  /// Grows the main window where its contents need more room. Never shrinks it.
  static void checkSize(FXWindow* window);

  /// Gives the main window just the room that its contents need.
  static void setToDefaultSize(FXWindow* window);

  /// The first main window of `app`, or null.
  static FXMainWindow* findMainWindow(FXApp* app);
};
