/*
 * Decodes a PNG through libpng's simplified API, first its header and then its pixels, and packs
 * each three bytes into one integer.
 */
#include "png_file.h"

#include <png.h>

#include <vector>

namespace vardeks::testing {

Frame ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Frame picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // Set before PNG_IMAGE_SIZE, which counts bytes by this format: 2 by 2 pixels take 12.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    picture.pixels.push_back(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  return picture;
}

}  // namespace vardeks::testing
