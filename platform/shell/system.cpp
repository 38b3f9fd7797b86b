// System queries.
#include "platform/plat_system.h"
#include "platform/plat_text.h"

static uint32_t s_lastError;

void PlatGetVersion(PlatVersionInfo* info) {
    // The newest generation of the handheld's system: version 4.20.
    info->major = 4;
    info->minor = 20;
    info->build = 14053;
}

uint32_t PlatGetLastError(void) {
    return s_lastError;
}
void PlatSetLastError(uint32_t error) {
    s_lastError = error;
}

bool PlatGetPlatformType(char16_t* buf, uint32_t cap) {
    if (!buf || cap < 9) {
        s_lastError = 122; // the buffer is too small
        return false;
    }
    PlatStrCopy16(buf, cap, u"PocketPC");
    return true;
}
