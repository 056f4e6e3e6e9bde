#pragma once

#include "SoundUtil/PackedRgb.h"

// Scaling of packed RGB pictures by two. `width` and `height` are those of the larger of the two
// pictures, and are even. The buffers must not overlap.

/// Each pixel becomes the mean of a block of four, rounded down.
void halveImage(unsigned char* dst, const unsigned char* src, int width, int height);

/// Each pixel is repeated to a block of four.
void doubleImage(unsigned char* dst, const unsigned char* src, int width, int height);
