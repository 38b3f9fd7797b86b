// The program's resources, generated at build time by tools/rescomp from resources/ and po/.
#pragma once

#include "platform/plat_resources.h"

extern const PlatResource g_pavonixResources[];
extern const uint32_t g_pavonixResourceCount;
// The languages the program can be shown in besides English, each with the resources that
// differ in it (generated from po/).
extern const PlatLanguage* const g_pavonixLanguages[];
extern const uint32_t g_pavonixLanguageCount;
