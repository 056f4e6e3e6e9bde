#pragma once

#include <optional>

#include "SoundUtil/PackedRgb.h"

// JPEG streams in memory. The functions keep no state, so any thread may call them. A failure
// prints the codec's message on standard error, and never ends the process.

/// Compresses a packed RGB picture to a baseline stream. `quality` is limited to 1..100.
/// Returns the length of the stream, or 0 on failure. `out` holds as many bytes as the picture, and
/// a stream that would fill them is a failure.
int compressJpegToMemory(unsigned char* out, const unsigned char* rgb, int width, int height,
                         int quality);

/// What a stream decodes to: width * height * components bytes.
struct JpegInfo {
  int width;
  int height;
  int components;  ///< 3 is packed RGB
};

/// Reads only the header of a stream; nothing when that is broken.
std::optional<JpegInfo> readJpegInfo(const unsigned char* data, int length);

/// Decodes a stream into `*out`, and reads nothing beyond `length` bytes.
///
/// With `allocate`, success stores a buffer through `out` that the caller frees with delete[].
/// Without it, `*out` must hold the whole picture: ask `readJpegInfo` before decoding a stream that
/// comes from outside. False for a stream that is broken, cut short or of more than 64 scans; the
/// caller's buffer may then hold part of the picture.
bool decompressJpegFromMemory(unsigned char** out, const unsigned char* data, int length,
                              int* widthOut = nullptr, int* heightOut = nullptr,
                              bool allocate = false);
