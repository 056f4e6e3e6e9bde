#include "bench/BareJpeg.h"

#include <cstdio>
#include <vector>

// This needs <cstdio> first.
#include <jpeglib.h>

#include "SoundUtil/PackedRgb.h"

namespace {

std::vector<JSAMPROW> rowsOf(const Bytes& rgb, std::size_t height) {
  std::vector<JSAMPROW> rows(height);
  for (std::size_t row = 0; row < height; ++row) {
    rows[row] = const_cast<JSAMPROW>(rgb.data()) + row * (rgb.size() / height);
  }
  return rows;
}

}  // namespace

std::size_t compressBare(const RgbPicture& picture, int quality, Bytes& out) {
  jpeg_error_mgr errors;
  jpeg_compress_struct codec;
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  unsigned char* stream = out.data();
  unsigned long length = out.size();
  jpeg_mem_dest(&codec, &stream, &length);
  codec.image_width = picture.width;
  codec.image_height = picture.height;
  codec.input_components = kRgbBytesPerPixel;
  codec.in_color_space = JCS_RGB;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);

  jpeg_start_compress(&codec, TRUE);
  jpeg_write_scanlines(&codec, rowsOf(picture.rgb, picture.height).data(), picture.height);
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return length;
}

void decompressBare(const Bytes& jpeg, Bytes& out) {
  jpeg_error_mgr errors;
  jpeg_decompress_struct codec;
  codec.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, jpeg.data(), jpeg.size());
  jpeg_read_header(&codec, TRUE);

  jpeg_start_decompress(&codec);
  std::vector<JSAMPROW> rows = rowsOf(out, codec.output_height);
  while (codec.output_scanline < codec.output_height) {
    jpeg_read_scanlines(&codec, &rows[codec.output_scanline],
                        codec.output_height - codec.output_scanline);
  }
  jpeg_finish_decompress(&codec);
  jpeg_destroy_decompress(&codec);
}
