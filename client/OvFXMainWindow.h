#pragma once

#include <fx.h>

/// A main window that shows itself in the middle of the screen. Its application owns it.
class OvFXMainWindow : public FXMainWindow {
  FXDECLARE(OvFXMainWindow)

public:
  /// The arguments are those of FXMainWindow.
  using FXMainWindow::FXMainWindow;

  void create() override;

  /// Sends the application the quit message and stays: the toolkit would delete the window here,
  /// while other threads still call into its widgets.
  FXbool close(FXbool notify = FALSE) override;

private:
  OvFXMainWindow() = default;
};
