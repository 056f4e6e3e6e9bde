/*
 * Compresses and decompresses JPEG streams in memory through libjpeg. The source and destination
 * managers work on a fixed block, so running out of input or of room is an error rather than a
 * request for more. The coding steps run inside ErrorManager::attempt, and a fatal error jumps
 * back there, where it turns into false. Decoding takes two steps on one Decoder: readHeader, then
 * readPicture.
 */
#include "SoundUtil/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

// These need <cstdio> first, and in this order.
#include <jpeglib.h>

#include <jerror.h>

namespace {

/// libjpeg reports a fatal error through a function that must not return: ours jumps back here.
struct ErrorManager : jpeg_error_mgr {
  explicit ErrorManager(void (*onFatalError)(j_common_ptr)) {
    jpeg_std_error(this);
    error_exit = onFatalError;
  }

  /// False when a fatal error cut `steps` short. The jump runs no destructors, so `steps` must not
  /// hold anything that has one.
  template <typename Steps>
  bool attempt(Steps steps) {
    // setjmp returns 0 when the escape is set and 1 after the jump. This frame must still be live
    // then, which is why the steps are called from here.
    if (setjmp(escape) != 0) {
      return false;
    }
    steps();
    return true;
  }

  std::jmp_buf escape;
};

// Serves the compressor directly; the decompressor comes here through jpegErrorExit, which puts a
// word before the message. The cast holds because each codec here has an ErrorManager as its err.
[[noreturn]] void reportAndAbandon(j_common_ptr codec) {
  codec->err->output_message(codec);
  std::longjmp(static_cast<ErrorManager*>(codec->err)->escape, 1);
}

[[noreturn]] void jpegErrorExit(j_common_ptr codec) {
  std::fputs("Badly ", stderr);
  reportAndAbandon(codec);
}

void jpegDestinationNoOp(j_compress_ptr /*codec*/) {}

boolean jpegEmptyOutputBuffer(j_compress_ptr codec) {
  // libjpeg calls this as soon as the last free byte is used. ERREXIT jumps away, so the return
  // only satisfies the signature.
  ERREXIT(codec, JERR_BUFFER_SIZE);
  return FALSE;
}

void jpegSourceNoOp(j_decompress_ptr /*codec*/) {}

boolean jpegFillInputBuffer(j_decompress_ptr codec) {
  ERREXIT(codec, JERR_INPUT_EOF);
  return FALSE;
}

void jpegSkipInputData(j_decompress_ptr codec, long count) {
  jpeg_source_mgr& source = *codec->src;
  // Stops at the end of the data: a skip of 500 with 200 bytes left takes 200, and the next read
  // then fails in jpegFillInputBuffer. A negative count skips nothing.
  const auto skipped = std::min<std::size_t>(std::max(count, 0L), source.bytes_in_buffer);
  source.next_input_byte += skipped;
  source.bytes_in_buffer -= skipped;
}

/// A progressive stream has about ten scans. Each costs a pass over the whole picture, and one
/// reply has room for thousands of empty ones, which would take seconds.
constexpr int kMostScans = 64;

void refuseEndlessScans(j_common_ptr codec) {
  // Only decoders install this monitor, so the cast holds. Scan 64 passes and scan 65 ends the
  // decoding.
  const int scan = reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number;
  if (scan > kMostScans) {
    ERREXIT1(codec, JERR_BAD_SCAN_SCRIPT, scan);
  }
}

/// The decoding of one stream.
class Decoder {
public:
  Decoder(const unsigned char* data, int length) {
    codec_.err = &errors_;
    source_.next_input_byte = data;
    source_.bytes_in_buffer = std::max(length, 0);
    source_.init_source = jpegSourceNoOp;
    source_.fill_input_buffer = jpegFillInputBuffer;
    source_.skip_input_data = jpegSkipInputData;
    source_.resync_to_restart = jpeg_resync_to_restart;
    source_.term_source = jpegSourceNoOp;
    progress_.progress_monitor = refuseEndlessScans;
  }
  // Works even if readHeader failed early or never ran: codec_ starts zeroed, and libjpeg frees
  // nothing for a codec without a memory manager.
  ~Decoder() { jpeg_destroy_decompress(&codec_); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  std::optional<JpegInfo> readHeader() {
    const bool read = errors_.attempt([this] {
      jpeg_create_decompress(&codec_);
      // Set only now, because jpeg_create_decompress clears the struct but keeps its error
      // manager.
      codec_.src = &source_;
      codec_.progress = &progress_;
      jpeg_read_header(&codec_, TRUE);
      // Gives the output size before decompression starts, so that a caller can allocate the
      // picture.
      jpeg_calc_output_dimensions(&codec_);
    });
    if (!read) {
      return std::nullopt;
    }
    return JpegInfo{static_cast<int>(codec_.output_width), static_cast<int>(codec_.output_height),
                    codec_.output_components};
  }

  // These follow a successful `readHeader`.

  std::size_t pictureSize() const { return rowSize() * codec_.output_height; }

  bool readPicture(unsigned char* picture) {
    return errors_.attempt([this, picture] {
      jpeg_start_decompress(&codec_);
      while (codec_.output_scanline < codec_.output_height) {
        JSAMPROW row = picture + codec_.output_scanline * rowSize();
        jpeg_read_scanlines(&codec_, &row, 1);
      }
      jpeg_finish_decompress(&codec_);
    });
  }

private:
  std::size_t rowSize() const {
    return static_cast<std::size_t>(codec_.output_width) * codec_.output_components;
  }

  ErrorManager errors_{jpegErrorExit};
  jpeg_source_mgr source_{};
  jpeg_progress_mgr progress_{};
  jpeg_decompress_struct codec_{};
};

}  // namespace

int compressJpegToMemory(unsigned char* out, const unsigned char* rgb, int width, int height,
                         int quality) {
  const std::size_t room = packedRgbSize(width, height);
  jpeg_destination_mgr destination{out, room, jpegDestinationNoOp, jpegEmptyOutputBuffer,
                                   jpegDestinationNoOp};
  ErrorManager errors(reportAndAbandon);
  jpeg_compress_struct codec{};
  codec.err = &errors;

  const bool compressed = errors.attempt([&] {
    jpeg_create_compress(&codec);
    // libjpeg writes the first marker before it looks at the size.
    if (room == 0) {
      ERREXIT(&codec, JERR_EMPTY_IMAGE);
    }
    codec.dest = &destination;
    codec.image_width = width;
    codec.image_height = height;
    codec.input_components = kRgbBytesPerPixel;
    codec.in_color_space = JCS_RGB;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);

    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height) {
      auto* row = const_cast<JSAMPROW>(rgb + codec.next_scanline * packedRgbSize(width, 1));
      jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
  });
  // Runs after success and failure alike, since the jump ends inside attempt.
  jpeg_destroy_compress(&codec);
  // The stream's length is the room that was used: of 300 bytes with 180 still free, 120.
  return compressed ? static_cast<int>(room - destination.free_in_buffer) : 0;
}

std::optional<JpegInfo> readJpegInfo(const unsigned char* data, int length) {
  return Decoder(data, length).readHeader();
}

bool decompressJpegFromMemory(unsigned char** out, const unsigned char* data, int length,
                              int* widthOut, int* heightOut, bool allocate) {
  Decoder decoder(data, length);
  const std::optional<JpegInfo> info = decoder.readHeader();
  if (!info) {
    return false;
  }

  // Owned outside the attempt, so that a failed decoding frees it and leaves the caller's pointer
  // unchanged.
  std::unique_ptr<unsigned char[]> allocated(allocate ? new unsigned char[decoder.pictureSize()]
                                                      : nullptr);
  if (!decoder.readPicture(allocate ? allocated.get() : *out)) {
    return false;
  }

  if (allocate) {
    *out = allocated.release();
  }
  if (widthOut != nullptr) {
    *widthOut = info->width;
  }
  if (heightOut != nullptr) {
    *heightOut = info->height;
  }
  return true;
}
