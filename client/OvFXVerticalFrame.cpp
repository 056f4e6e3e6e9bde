/*
 * Stacks titles, buttons, radio groups and read-only text boxes in one column and connects the
 * clickable ones to callback objects. A click sends the frame a message whose id came from the
 * selector registry, and the frame's `handle` looks the callback up there. Groups and text boxes
 * are kept by title, so that later calls can find them. Until the frame has a window, new widgets
 * are merely constructed; after that they are created at once, and `showNewWidgets` also makes
 * room for all but the radio buttons.
 */
#include "client/OvFXVerticalFrame.h"

#include <cstdarg>

#include "client/OvFXUtil.h"
#include "client/SelectorRegistry.h"
#include "core/OvLog.h"

namespace {

constexpr int kSpacerHeight = 10;

/// Unchecks the rest of the button's group, which a group box leaves to the program, and then
/// invokes the callback.
class RadioChoice : public OvFunctor {
public:
  RadioChoice(FXRadioButton* button, OvFunctor* callback) : button_(button), callback_(callback) {}

  void invoke() override {
    // The walk covers the children of the group box, and the cast passes over those that are not
    // radio buttons.
    for (FXWindow* sibling = button_->getParent()->getFirst(); sibling != nullptr;
         sibling = sibling->getNext()) {
      if (auto* radioButton = dynamic_cast<FXRadioButton*>(sibling)) {
        radioButton->setCheck(radioButton == button_);
      }
    }
    callback_->invoke();
  }

private:
  FXRadioButton* button_;
  OvFunctor* callback_;
};

}  // namespace

ORVO_FXIMPLEMENT(OvFXVerticalFrame, FXVerticalFrame, nullptr, 0)

void OvFXVerticalFrame::newButton(const char* text, OvFunctor* callback) {
  new FXButton(this, text, nullptr, this, registerSelectorFunctor(callback, SEL_COMMAND),
               FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X);
  showNewWidgets();
}

void OvFXVerticalFrame::newTitle(const char* text, bool withSpacer) {
  if (withSpacer) {
    new FXLabel(this, "", nullptr, LAYOUT_CENTER_X | LAYOUT_FIX_HEIGHT, 0, 0, 0, kSpacerHeight);
  }
  new FXLabel(this, text, nullptr, LAYOUT_CENTER_X);
  new FXHorizontalSeparator(this, SEPARATOR_RIDGE | LAYOUT_FILL_X);
  showNewWidgets();
}

bool OvFXVerticalFrame::newRadioButtonGroup(const char* title) {
  // Tested before anything is built, so a repeated title leaves the column and the existing group
  // untouched.
  if (groups_.count(title) != 0) {
    OvLog::log(OvLog::Terse,
               "OvFXVerticalFrame::newRadioButtonGroup: Already group with the title %s", title);
    return false;
  }
  groups_[title] = new FXGroupBox(this, title, GROUPBOX_TITLE_CENTER | FRAME_RIDGE);
  showNewWidgets();
  return true;
}

bool OvFXVerticalFrame::newRadioButton(const char* groupTitle, const char* text,
                                       OvFunctor* callback) {
  const auto group = groups_.find(groupTitle);
  if (group == groups_.end()) {
    return false;
  }
  // The group box is the parent, which lets RadioChoice find the siblings, while the frame is the
  // target. The selector stays 0 until the choice exists, which itself needs the button's address.
  auto* button = new FXRadioButton(group->second, text, this, 0, ICON_BEFORE_TEXT | JUSTIFY_BOTTOM);
  // The registry keeps the bare pointer for good. Growth of the vector moves only the owning
  // pointers, so the registered address stays right.
  radioChoices_.push_back(std::make_unique<RadioChoice>(button, callback));
  button->setSelector(registerSelectorFunctor(radioChoices_.back().get(), SEL_COMMAND));
  // A button added later needs its own window here, since `showNewWidgets` is not called.
  if (id() != 0) {
    button->create();
    button->recalc();
  }
  return true;
}

bool OvFXVerticalFrame::newStatusBox(int columns, const char* title, const char* format, ...) {
  if (statusBoxes_.count(title) != 0) {
    OvLog::log(OvLog::Terse,
               "OvFXVerticalFrame::newStatusBox: Already status box with the title %s", title);
    return false;
  }
  new FXLabel(this, title, nullptr, LAYOUT_NORMAL);
  auto* field =
      new FXTextField(this, columns, nullptr, 0, TEXTFIELD_READONLY | FRAME_SUNKEN | FRAME_THICK);
  statusBoxes_[title] = field;

  va_list arguments;
  va_start(arguments, format);
  field->setText(formatMessage(format, arguments).c_str());
  va_end(arguments);
  showNewWidgets();
  return true;
}

bool OvFXVerticalFrame::updateStatusBox(const char* title, const char* format, ...) {
  const auto box = statusBoxes_.find(title);
  if (box == statusBoxes_.end()) {
    OvLog::log(OvLog::Terse, "OvFXVerticalFrame::updateStatusBox: no status box with title %s",
               title);
    return false;
  }
  va_list arguments;
  va_start(arguments, format);
  box->second->setText(formatMessage(format, arguments).c_str());
  va_end(arguments);
  return true;
}

void OvFXVerticalFrame::checkSize() {
  OvFXUtil::checkSize(this);
}

void OvFXVerticalFrame::showNewWidgets() {
  // Before the frame is created there is nothing to do: its own `create` will include these
  // children.
  if (id() != 0) {
    create();  // Only the children that lack a window get one.
    recalc();
    checkSize();
  }
}
