// Writing 5-6-5 pixels as a PNG file: encoded in memory, then put in place as a whole by the
// host's replacement, so a shot is never seen half written.
#include <png.h>
#include <vector>

#include "platform/host/host.h"
#include "platform/plat_types.h"

// Encode drives libpng, which hands each piece of its output to Append, and that grows the vector
// passed along as the io pointer. PlatHostWritePng565 owns this vector and passes it on to the
// file step once encoding has succeeded.
static void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

static void Flush(png_structp) {}

// Encodes the pixels into *out; false when libpng refused.
static bool Encode(std::vector<uint8_t>* out, const uint16_t* pixels, int width, int height,
                   int pitchPixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so an error jump does not skip its destructor.
    std::vector<uint8_t> row(size_t(width) * 3);
    volatile bool ok = png && info;
    // libpng reports an error by jumping back here, which makes setjmp return nonzero; control
    // then falls to the shared cleanup below.
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_set_write_fn(png, out, Append, Flush);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The pitch counts pixels, not bytes: with pitch 8, pixel (2, 1) is at index 10.
                PlatColor c = Plat565ToColor(pixels[size_t(y) * size_t(pitchPixels) + size_t(x)]);
                // A colour of 0x123456 is stored as 0x12, 0x34, 0x56, red first.
                row[size_t(x) * 3] = uint8_t(c >> 16);
                row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return ok;
}

bool PlatHostWritePng565(const char* path, const uint16_t* pixels, int width, int height,
                         int pitchPixels) {
    std::vector<uint8_t> encoded;
    // A failed encode stops here, so partial bytes never reach the path.
    return Encode(&encoded, pixels, width, height, pitchPixels) &&
           PlatHostReplaceFile(path, encoded.data(), encoded.size(), true);
}
