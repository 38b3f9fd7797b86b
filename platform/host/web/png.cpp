// Pictures in the browser: the page encodes the pixels as a PNG and offers the file to the
// player as a download, since nothing the program writes to its own folders ever leaves the
// browser.
#include <cstring>
#include <emscripten.h>

#include "platform/host/host.h"

// Copies the pixels out at once (the program may change them before the picture is encoded).
EM_JS(int, PlatWebOfferPicture,
      (const char* name, const uint16_t* pixels, int width, int height, int pitch), {
          return Module.pavonixOfferPicture
                     ? Module.pavonixOfferPicture(
                           UTF8ToString(name),
                           HEAPU16.slice(pixels >> 1, (pixels >> 1) + pitch * height), width,
                           height, pitch)
                     : 0;
      });

bool PlatHostWritePng565(const char* path, const uint16_t* pixels, int width, int height,
                         int pitchPixels) {
    if (!path || !pixels || width <= 0 || height <= 0 || pitchPixels < width) return false;
    const char* slash = std::strrchr(path, '/');
    return PlatWebOfferPicture(slash ? slash + 1 : path, pixels, width, height, pitchPixels) != 0;
}
