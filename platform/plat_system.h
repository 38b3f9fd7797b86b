// The system: version, platform type, last error.
#pragma once

#include <cstdint>

struct PlatVersionInfo {
    uint32_t major;
    uint32_t minor;
    uint32_t build;
};
// The port reports the newest generation of the handheld's system.
void PlatGetVersion(PlatVersionInfo* info);
// The platform's type text ("PocketPC"); false (with the last error set) when it cannot be
// told.
bool PlatGetPlatformType(char16_t* buf, uint32_t cap);
uint32_t PlatGetLastError(void);
void PlatSetLastError(uint32_t error);
