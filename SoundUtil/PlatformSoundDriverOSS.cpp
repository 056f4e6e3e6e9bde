/*
 * Makes OSS the platform driver that AudioChain opens its device with.
 */
#include "SoundUtil/SoundDriverOSS.h"

std::unique_ptr<SoundDriver> makePlatformSoundDriver() {
  return std::make_unique<SoundDriverOSS>();
}
