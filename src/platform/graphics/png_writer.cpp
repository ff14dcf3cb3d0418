#include "platform/graphics/png_writer.h"

#include <png.h>

#include <cstdio>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// Rows of two pixels per byte, the left one in the high half.
std::vector<std::uint8_t> PackedRows(const ScreenPixels& pixels) {
  constexpr int kRowBytes = kScreenWidth / 2;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kRowBytes) * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 2) {
      const std::uint8_t left = pixels[y * kScreenWidth + x] & 15;
      const std::uint8_t right = pixels[y * kScreenWidth + x + 1] & 15;
      rows[y * kRowBytes + x / 2] = static_cast<std::uint8_t>(left << 4 | right);
    }
  }
  return rows;
}

bool Encode(std::FILE* file, const ScreenPixels& pixels, const std::array<Rgb, 16>& colours) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> rows = PackedRows(pixels);
  std::vector<png_bytep> rowPointers(kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) rowPointers[y] = rows.data() + y * (kScreenWidth / 2);
  std::array<png_color, 16> palette{};
  for (int n = 0; n < 16; ++n) palette[n] = {colours[n].r, colours[n].g, colours[n].b};
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports failures by jumping back here.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const ScreenPixels& pixels,
              const std::array<Rgb, 16>& colours) {
#ifdef _WIN32
  std::FILE* file = ::_wfopen(path.c_str(), L"wb");
#else
  std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
  if (file == nullptr) return false;
  const bool encoded = Encode(file, pixels, colours);
  const bool closed = std::fclose(file) == 0;
  if (encoded && closed) return true;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return false;
}

}  // namespace platform
