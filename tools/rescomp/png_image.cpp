// PNG reading through libpng's simplified interface, which converts every colour type and
// depth to 8-bit RGBA without gamma changes of its own for 8-bit sRGB output.
#include "tools/rescomp/png_image.h"

#include <png.h>

#include <cstring>

bool LoadPng(const std::string& path, RgbaImage* image, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        *error = path + ": cannot be read as a PNG image (" + png.message + ")";
        return false;
    }
    // Pictures of the program are at most a screen in size; anything far larger is a mistake.
    if (png.width == 0 || png.height == 0 || png.width > 4096 || png.height > 4096) {
        *error = path + ": is " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                 ", which no resource can hold";
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image->width = int(png.width);
    image->height = int(png.height);
    image->pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        *error = path + ": is not a sound PNG image (" + png.message + ")";
        png_image_free(&png);
        return false;
    }
    return true;
}

bool CheckImageSize(const std::string& path, const RgbaImage& image, int width, int height,
                    std::string* error) {
    if (image.width == width && image.height == height) return true;
    *error = path + ": is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
             ", expected " + std::to_string(width) + " x " + std::to_string(height);
    return false;
}
