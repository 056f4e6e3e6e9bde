#include "client/OvFXTextInputDialog.h"

#include <fxkeys.h>

#include "client/SelectorRegistry.h"
#include "core/Format.h"

ORVO_FXIMPLEMENT(OvFXTextInputDialog, FXDialogBox, nullptr, 0)

OvFXTextInputDialog::OvFXTextInputDialog(FXApp* owner, const char* caption, const char* prompt,
                                         const char* defaultText, int columns, FXuint options)
    : FXDialogBox(owner, caption, options) {
  addWidgets(prompt, defaultText, columns);
}

OvFXTextInputDialog::OvFXTextInputDialog(FXWindow* owner, const char* caption, const char* prompt,
                                         const char* defaultText, int columns, FXuint options)
    : FXDialogBox(owner, caption, options) {
  addWidgets(prompt, defaultText, columns);
}

void OvFXTextInputDialog::create() {
  FXDialogBox::create();
  // Not sooner: the toolkit aborts when a field that has no window yet takes the focus.
  field_->setFocus();
}

const char* OvFXTextInputDialog::getText() {
  copyText(text_, sizeof text_, field_->getText().text());
  return text_;
}

void OvFXTextInputDialog::addWidgets(const char* prompt, const char* defaultText, int columns) {
  new FXLabel(this, prompt, nullptr, LAYOUT_NORMAL);

  // A field with the focus keeps Return from the accelerator, so it has to accept by itself.
  field_ = new FXTextField(this, columns, this, ID_ACCEPT,
                           TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | FRAME_THICK);
  field_->setText(defaultText);
  const FXSelector accept = FXSEL(SEL_COMMAND, ID_ACCEPT);
  getAccelTable()->addAccel(KEY_Return, this, accept, accept);

  auto* buttons =
      new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
  new FXButton(buttons, "&Accept", nullptr, this, ID_ACCEPT,
               FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT | LAYOUT_CENTER_Y);
}
