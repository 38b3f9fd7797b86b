// The system: version, last error.
#pragma once

#include <cstdint>

struct PlatVersionInfo {
    uint32_t major;
    uint32_t minor;
    uint32_t build;
};
// The port reports the newest generation of the handheld's system.
void PlatGetVersion(PlatVersionInfo* info);
uint32_t PlatGetLastError(void);
void PlatSetLastError(uint32_t error);
