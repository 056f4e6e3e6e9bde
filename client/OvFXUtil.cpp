/*
 * Finds an application's main window and fits its size to its contents. Both sizing functions
 * first mark the layout as stale, so that the default size reflects the current widgets, and do
 * nothing further when there is no main window. checkSize only lets the window grow, while
 * setToDefaultSize can shrink it as well.
 */
#include "client/OvFXUtil.h"

#include <algorithm>

#include "core/OvLog.h"

namespace {

/// The main window with its layout marked as stale, or null.
FXMainWindow* prepareMainWindow(FXWindow* window) {
  FXMainWindow* mainWindow = OvFXUtil::findMainWindow(window->getApp());
  if (mainWindow == nullptr) {
    OvLog::log(OvLog::Terse, "OvFXUtil::checkSize: NULL main window but checkSize called\n");
    return nullptr;
  }
  mainWindow->recalc();
  return mainWindow;
}

}  // namespace

void OvFXUtil::checkSize(FXWindow* window) {
  FXMainWindow* mainWindow = prepareMainWindow(window);
  if (mainWindow == nullptr) {
    return;
  }
  // Each dimension grows by itself: 400 x 300 with a default of 350 x 320 becomes 400 x 320.
  const int width = std::max(mainWindow->getWidth(), mainWindow->getDefaultWidth());
  const int height = std::max(mainWindow->getHeight(), mainWindow->getDefaultHeight());
  if (width == mainWindow->getWidth() && height == mainWindow->getHeight()) {
    mainWindow->getApp()->forceRefresh();
  } else {
    mainWindow->resize(width, height);
  }
}

void OvFXUtil::setToDefaultSize(FXWindow* window) {
  if (FXMainWindow* mainWindow = prepareMainWindow(window)) {
    mainWindow->resize(mainWindow->getDefaultWidth(), mainWindow->getDefaultHeight());
    mainWindow->getApp()->forceRefresh();
  }
}

// The first match among the root's children wins; the cast skips dialogs and other top-level
// windows.
FXMainWindow* OvFXUtil::findMainWindow(FXApp* app) {
  for (FXWindow* window = app->getRootWindow()->getFirst(); window != nullptr;
       window = window->getNext()) {
    if (auto* mainWindow = dynamic_cast<FXMainWindow*>(window)) {
      return mainWindow;
    }
  }
  return nullptr;
}
