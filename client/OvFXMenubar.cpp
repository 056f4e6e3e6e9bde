#include "client/OvFXMenubar.h"

#include "client/SelectorRegistry.h"
#include "core/OvLog.h"

ORVO_FXIMPLEMENT(OvFXMenubar, FXMenuBar, nullptr, 0)

OvFXMenubar::OvFXMenubar(FXComposite* parent)
    : FXMenuBar(parent, LAYOUT_FILL_X), filePane_(makePane("&File")) {
  new FXMenuCommand(filePane_.get(), "&Quit", nullptr, getApp(), FXApp::ID_QUIT);
}

bool OvFXMenubar::addMenuPane(const char* name) {
  if (panes_.count(name) != 0) {
    OvLog::log(OvLog::Terse, "OvFXMenuBar::addMenuPane: already menu pane for %s", name);
    return false;
  }
  panes_[name] = makePane(name);
  return true;
}

bool OvFXMenubar::addMenuCommand(const char* paneName, const char* text, OvFunctor* callback) {
  const auto pane = panes_.find(paneName);
  if (pane == panes_.end()) {
    OvLog::log(OvLog::Terse, "OvFXMenuBar::addMenuCommand: no pane by name of %s", paneName);
    return false;
  }
  auto* command = new FXMenuCommand(pane->second.get(), text, nullptr, this,
                                    registerSelectorFunctor(callback, SEL_COMMAND));
  if (id() != 0) {
    command->create();
    command->recalc();
  }
  return true;
}

std::unique_ptr<FXMenuPane> OvFXMenubar::makePane(const char* title) {
  auto pane = std::make_unique<FXMenuPane>(this);
  auto* menuTitle = new FXMenuTitle(this, title, nullptr, pane.get());
  if (id() != 0) {
    menuTitle->create();  // and with it the pane
    recalc();
  }
  return pane;
}
