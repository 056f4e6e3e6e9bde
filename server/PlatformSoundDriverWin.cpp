#include "server/SoundDriverWin.h"

std::unique_ptr<SoundDriver> makePlatformSoundDriver() {
  return std::make_unique<SoundDriverWin>();
}
