/*
 * Creating the window also shows it; closing it only sends the quit command, and FALSE reports
 * that it stays.
 */
#include "client/OvFXMainWindow.h"

#include "client/SelectorRegistry.h"

ORVO_FXIMPLEMENT(OvFXMainWindow, FXMainWindow, nullptr, 0)

void OvFXMainWindow::create() {
  FXMainWindow::create();
  show(PLACEMENT_SCREEN);
}

FXbool OvFXMainWindow::close(FXbool /*notify*/) {
  getApp()->handle(this, FXSEL(SEL_COMMAND, FXApp::ID_QUIT), nullptr);
  return FALSE;
}
