// Writing 5-6-5 pixels as a PNG file.
#include <cstdio>
#include <png.h>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/plat_types.h"
#include "platform/platform_internal.h"

// Writes the picture to path plus ".tmp" and renames it over path only after libpng and the final
// fclose succeed, so a failed write leaves an earlier picture as it was. Rows start pitchPixels
// apart, counted in pixels and not bytes, so a row may be wider than the picture. Each pixel
// becomes three bytes, red first.
bool PlatWritePng565(const char* path, const uint16_t* pixels, int width, int height,
                     int pitchPixels) {
    std::string tmp = std::string(path) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(width) * 3);
    // libpng reports an error by jumping back to setjmp; row is built before that point so the
    // jump skips no destructor, and volatile keeps ok readable afterwards.
    volatile bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                PlatColor c = Plat565ToColor(pixels[size_t(y) * size_t(pitchPixels) + size_t(x)]);
                row[size_t(x) * 3] = uint8_t(c >> 16);
                row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    bool done = std::fclose(f) == 0 && ok;
    if (done) done = std::rename(tmp.c_str(), path) == 0;
    if (!done) std::remove(tmp.c_str());
    return done;
}
