/*
 * Connects a check button to the sound client and the video window. The constructor registers
 * toggleCallback_ for a selector, which the button sends to its target; from there the registry
 * leads to toggle, which starts or stops listening and sets the video's pace.
 */
#include "client/OvFXSound.h"

#include <mutex>

#include "SoundUtil/SoundClient.h"
#include "client/OvFXVideoWindow.h"
#include "client/SelectorRegistry.h"
#include "core/OvLog.h"

namespace {

constexpr int kListeningRequestIntervalMs = 1000;

}  // namespace

ORVO_FXIMPLEMENT(OvFXSound, FXCheckButton, nullptr, 0)

OvFXSound::OvFXSound(FXComposite* parent, SoundClient* sound, OvFXVideoWindow* video,
                     FXObject* target, FXuint options)
    : FXCheckButton(parent, "Listen", target, 0, options), sound_(sound), video_(video) {
  setSelector(registerSelectorFunctor3(&toggleCallback_, SEL_COMMAND));
}

void OvFXSound::toggle(FXObject* /*sender*/, unsigned int /*selector*/, void* data) {
  const bool listening = data != nullptr;
  // Held to the end of the function, so the change of the video's interval falls under it too.
  std::lock_guard guard(*sound_);
  if (listening) {
    sound_->startListening();
  } else {
    sound_->stopListening();
  }
  if (video_ != nullptr) {
    // Switching off restores the default, not an interval that was set before.
    video_->setMinRequestInterval(listening ? kListeningRequestIntervalMs
                                            : OvFXVideoWindow::kDefaultRequestIntervalMs);
  }
  OvLog::logString(OvLog::Terse, listening ? "Started listening" : "Stopped listening");
}
