/*
 * Builds menus whose commands reach their callbacks through the selector registry. makePane makes
 * a pane together with its title; addMenuPane keeps it under its name, where addMenuCommand looks
 * it up, so a menu has to be added before its commands. Menus can be extended before or after the
 * bar itself is created. Left clicks are passed on to the entry of the open menu that lies under
 * the pointer.
 */
#include "client/OvFXMenubar.h"

#include "client/SelectorRegistry.h"
#include "core/OvLog.h"

namespace {

const OvFXMenubar::FXMapEntry kMessageMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, OvFXMenubar::onLeftButton),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, OvFXMenubar::onLeftButton),
};

}  // namespace

ORVO_FXIMPLEMENT(OvFXMenubar, FXMenuBar, kMessageMap, ARRAYNUMBER(kMessageMap))

OvFXMenubar::OvFXMenubar(FXComposite* parent)
    : FXMenuBar(parent, LAYOUT_FILL_X), filePane_(makePane("&File")) {
  new FXMenuCommand(filePane_.get(), "&Quit", nullptr, getApp(), FXApp::ID_QUIT);
}

bool OvFXMenubar::addMenuPane(const char* name) {
  // Names are compared as written, ampersand included: "&View" and "View" are two menus, and
  // commands must use the same spelling.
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
  // A nonzero id means that the bar already exists on the display, so the pass that creates its
  // widgets is over and a late command has to be created here.
  if (id() != 0) {
    command->create();
    command->recalc();
  }
  return true;
}

// The bar holds the pointer until a pass has seen it enter the open menu. So it gets a click that
// comes before that pass, and would take it for one beside the menu.
long OvFXMenubar::onLeftButton(FXObject* sender, FXSelector selector, void* data) {
  // Root coordinates less the menu's origin give a point inside it: a click at 130, 90 on a menu
  // at 100, 50 is looked up at 30, 40.
  const auto* event = static_cast<const FXEvent*>(data);
  const FXPopup* menu = getApp()->getPopupWindow();
  FXWindow* command =
      menu != nullptr ? menu->getChildAt(event->root_x - menu->getX(), event->root_y - menu->getY())
                      : nullptr;
  if (command == nullptr) {
    // Names the base class, because the bar's own `handle` would find this method in the message
    // map again and recurse without end.
    return FXMenuBar::handle(sender, selector, data);
  }
  command->setFocus();
  return command->handle(sender, selector, data);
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
