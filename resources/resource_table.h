// The program's resources, generated at build time by tools/rescomp from resources/.
#pragma once

#include "platform/plat_resources.h"

extern const PlatResource g_pavonixResources[];
extern const uint32_t g_pavonixResourceCount;
