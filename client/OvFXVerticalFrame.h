#pragma once

#include <fx.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/OvFunctor.h"

/// A column of widgets that invoke callback objects, which are borrowed. When the frame is on the
/// screen, a new widget appears at once and the main window grows to hold it.
/// For the GUI thread only.
class OvFXVerticalFrame : public FXVerticalFrame {
  FXDECLARE(OvFXVerticalFrame)

public:
  /// The arguments are those of FXVerticalFrame.
  using FXVerticalFrame::FXVerticalFrame;

  void newButton(const char* text, OvFunctor* callback);

  /// A centred heading over a line, with a gap above it when asked.
  void newTitle(const char* text, bool withSpacer = true);

  /// False when a group has that title.
  bool newRadioButtonGroup(const char* title);

  /// False when there is no such group. The window does not grow: call `checkSize` after the last.
  bool newRadioButton(const char* groupTitle, const char* text, OvFunctor* callback);

  /// A read-only line of text under a title, cut to kMessageSize. False when a box has that title.
  bool newStatusBox(int columns, const char* title, const char* format, ...) ORVO_PRINTF(4, 5);

  /// False when there is no such box.
  bool updateStatusBox(const char* title, const char* format, ...) ORVO_PRINTF(3, 4);

  /// Grows the main window to hold its contents.
  void checkSize();

private:
  OvFXVerticalFrame() = default;

  void showNewWidgets();

  std::map<std::string, FXGroupBox*> groups_;
  std::map<std::string, FXTextField*> statusBoxes_;
  std::vector<std::unique_ptr<OvFunctor>> radioChoices_;
};
