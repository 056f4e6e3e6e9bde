#pragma once

#include <fx.h>

#include <map>
#include <memory>
#include <string>

#include "core/OvFunctor.h"

/// A menu bar whose commands invoke callback objects. It starts with a "File" menu that holds
/// "Quit" and takes no further commands. For the GUI thread only.
class OvFXMenubar : public FXMenuBar {
  FXDECLARE(OvFXMenubar)

public:
  explicit OvFXMenubar(FXComposite* parent);

  /// Adds an empty menu; false when one has that name.
  bool addMenuPane(const char* name);

  /// Adds a command that invokes `callback`, which is borrowed; false when there is no such menu.
  bool addMenuCommand(const char* paneName, const char* text, OvFunctor* callback);

  long onLeftButton(FXObject* sender, FXSelector selector, void* data);

private:
  OvFXMenubar() = default;

  std::unique_ptr<FXMenuPane> makePane(const char* title);

  // A pane is a top-level window, so the toolkit does not delete it with the bar.
  std::unique_ptr<FXMenuPane> filePane_;
  std::map<std::string, std::unique_ptr<FXMenuPane>> panes_;
};
