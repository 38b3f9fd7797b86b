// The browser edition writes no pictures: screenshots belong to the headless runs on the
// desktop, and leaving the PNG library out keeps the download small.
#include "platform/backend.h"

bool PlatWritePng565(const char*, const uint16_t*, int, int, int) {
    return false;
}
