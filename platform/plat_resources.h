// The program's resources, from the table that tools/rescomp generates and the program links.
#pragma once

#include "platform/plat_types.h"

// Resource types. The image and sound types keep their four-character names; the others
// are the program's own.
enum : uint32_t {
    PLAT_RT_STRING = 1,        // 16-bit text, little-endian, no terminator
    PLAT_RT_DIALOG = 2,        // a dialog template, see resource_formats.h
    PLAT_RT_MENU = 3,          // a menu with its popups
    PLAT_RT_MENUBAR = 4,       // the buttons of a menu bar
    PLAT_RT_ACCEL = 5,         // an accelerator table
    PLAT_RT_BITMAP = 6,        // an image: width, height, then 32-bit RGBA pixels
    PLAT_RT_ICON = 7,          // an image in the bitmap format
    PLAT_RT_ABST = 0x41425354, // 'ABST' blob sets
    PLAT_RT_APLN = 0x41504C4E, // 'APLN' PLN images
    PLAT_RT_WAVE = 0x57415645, // 'WAVE' wave samples
    PLAT_RT_AGFX = 0x41474658, // 'AGFX'
};

struct PlatResource {
    uint32_t type;
    int32_t id;
    const uint8_t* data;
    uint32_t size;
};

// Installs the table the lookups search (the program's generated table, or a test's own).
// The table must stay valid until it is replaced.
void PlatSetResourceTable(const PlatResource* table, uint32_t count);
// A hash of the resources that make what the game shows and plays (its pictures and sounds):
// a replay recorded with other ones is not the same game.
uint32_t PlatResourcesHash(void);
// A resource the program makes as it runs (a picture drawn for a dialog's icon control), found
// like the linked ones, before them. data must stay valid until it is replaced; null removes
// it. False when no more can be held.
bool PlatSetRuntimeResource(uint32_t type, int32_t id, const uint8_t* data, uint32_t size);
// The resource, or null. Types given as four characters match regardless of case, so
// 'aBST' finds 'ABST'.
const PlatResource* PlatFindResource(uint32_t type, int32_t id);
// Copies string resource id into buf (cut to cap - 1 characters) and terminates it. Returns
// the number of characters copied, 0 when there is no such string.
int PlatLoadString(int32_t id, char16_t* buf, int cap);
// The string resource in place (not terminated) and its length; null when absent.
const char16_t* PlatGetString(int32_t id, int* length);

// Four-character type codes as their 32-bit value: PlatFourCC("aBST").
constexpr uint32_t PlatFourCC(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
