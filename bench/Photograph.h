#pragma once

#include "tests/support/Pictures.h"

/// What kestrane asks for.
inline constexpr int kQuality = 90;

/// A picture of 320 x 240 that is as hard to compress as a photograph, and the same in every run.
const RgbPicture& photograph();
