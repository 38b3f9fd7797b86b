// A page has no desktop folders: a picture the player takes is offered as a download
// (png.cpp) rather than written to a pictures folder.
#include "platform/host/host.h"

bool PlatHostUserFolder(const char*, char* out, size_t cap) {
    if (out && cap) out[0] = 0;
    return false;
}
