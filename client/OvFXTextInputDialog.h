#pragma once

#include <fx.h>

#include <cstddef>

/// A dialog that asks for one line of text. Return or its button accepts it.
class OvFXTextInputDialog : public FXDialogBox {
  FXDECLARE(OvFXTextInputDialog)

public:
  /// The room for the text, its terminator included.
  static constexpr std::size_t kTextSize = 512;

  /// `defaultText` may be null.
  OvFXTextInputDialog(FXApp* owner, const char* caption, const char* prompt,
                      const char* defaultText, int columns,
                      FXuint options = DECOR_TITLE | DECOR_BORDER);
  OvFXTextInputDialog(FXWindow* owner, const char* caption, const char* prompt,
                      const char* defaultText, int columns,
                      FXuint options = DECOR_TITLE | DECOR_BORDER);

  void create() override;

  /// What the field holds, cut to kTextSize; valid until the next call.
  const char* getText();

private:
  OvFXTextInputDialog() = default;

  void addWidgets(const char* prompt, const char* defaultText, int columns);

  char text_[kTextSize] = {};
  FXTextField* field_ = nullptr;
};
