#pragma once

#include "platform/boards/Picture.h"

// The stand-ins' test picture: a rover that drives through a landscape. The yellow sun is at the
// top left, and along the bottom lie a red, a green and a blue plate with their letters. Nothing
// that moves ever covers these.

/// Paints all that stands still.
void paintLandscape(Picture& picture);

/// Adds the clouds and the rover, where they are after `seconds`.
void paintMovingThings(Picture& picture, double seconds);
