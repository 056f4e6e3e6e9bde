#pragma once

#include <cstddef>

#include "tests/support/Pictures.h"

// The references: libjpeg alone, called as its manual shows, with all rows in one call. `out` has
// the size of the picture, so nothing is allocated for the result.

/// Returns the length of the stream.
std::size_t compressBare(const RgbPicture& picture, int quality, Bytes& out);

void decompressBare(const Bytes& jpeg, Bytes& out);
