// The browser's side of the SDL backend. SDL brings the page's input (mouse, touch, keys,
// gamepads, focus); the picture, full screen and the page being hidden, shown or left are the
// page's own (platform/host/web/web_host.js and the page's script).
#pragma once

#include <cstdint>

// Shows the device screen in the page's canvas, scaled by whole device pixels.
void SdlWebPresent(const uint16_t* pixels);
// Full screen of the page, in or out, as F11 and Alt+Enter ask (the page has a button too).
void SdlWebToggleFullscreen(void);
