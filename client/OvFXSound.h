#pragma once

#include <fx.h>

#include "core/OvFunctor.h"

class OvFXVideoWindow;
class SoundClient;

/// The "Listen" check button. While it is on, the robot's sound plays and the video slows down to
/// leave it the bandwidth.
class OvFXSound : public FXCheckButton {
  FXDECLARE(OvFXSound)

public:
  /// Borrows `sound` and `video`, which may be null. `target` must be an object that consults the
  /// selector registry.
  OvFXSound(FXComposite* parent, SoundClient* sound, OvFXVideoWindow* video, FXObject* target,
            FXuint options = CHECKBUTTON_NORMAL);

  /// Listens when `data`, the button's new state, is not null. Takes the sound client's lock.
  void toggle(FXObject* sender, unsigned int selector, void* data);

private:
  OvFXSound() = default;

  SoundClient* sound_ = nullptr;
  OvFXVideoWindow* video_ = nullptr;
  OvFunctor3C<OvFXSound, FXObject*, unsigned int, void*> toggleCallback_{this, &OvFXSound::toggle};
};
