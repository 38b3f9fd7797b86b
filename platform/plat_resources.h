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
    PLAT_RT_CATALOG = 8,       // translations of the program's own messages
    PLAT_RT_ABST = 0x41425354, // 'ABST' blob sets
    PLAT_RT_APLN = 0x41504C4E, // 'APLN' PLN images
    PLAT_RT_APLP = 0x41504C50, // 'APLP' a patch over a PLN image: u16 x, u16 y, a PLN image
    PLAT_RT_WAVE = 0x57415645, // 'WAVE' wave samples
    PLAT_RT_AGFX = 0x41474658, // 'AGFX'
};

struct PlatResource {
    uint32_t type;
    int32_t id;
    const uint8_t* data;
    uint32_t size;
};

// A language the program can be shown in besides its own (English): the resources that
// differ in it (its texts, its pictures with words, the catalog of its messages).
struct PlatLanguage {
    const char* code; // "de", "pt_BR": as gettext names languages
    const PlatResource* table;
    uint32_t count;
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
// The resource, or null: one the program made as it runs first, then the shown language's own,
// then the program's. Types given as four characters match regardless of case, so 'aBST'
// finds 'ABST'.
const PlatResource* PlatFindResource(uint32_t type, int32_t id);
// The program's own resource, whatever the language shown.
const PlatResource* PlatFindOwnResource(uint32_t type, int32_t id);

// The languages the program has (null entries are skipped); they must stay valid.
void PlatSetLanguages(const PlatLanguage* const* languages, uint32_t count);
int PlatLanguageCount(void);
const PlatLanguage* PlatLanguageAt(int index);
// Shows the resources in a language, by its code; "" (or null, or "en") is the program's own
// English. False when the program has no such language: nothing changes then.
bool PlatSetLanguage(const char* code);
// The code of the language shown, "" for English.
const char* PlatCurrentLanguage(void);
// Of the languages the program has, the one the system asks for: the environment's
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as gettext reads them) or the browser's; "" when that
// is English, or none of them.
const char* PlatSystemLanguage(void);
// The best of the program's languages for a list of language tags in order of preference,
// separated by ':' ("de_AT.UTF-8:fr"): a tag's own language, else one of the same language
// in another country ("pt" for "pt_BR"); "" for English or none.
const char* PlatMatchLanguage(const char* tags);

// A message of the program's own (given in English) as the shown language has it: the
// translation in its catalog, or the English text itself. The result lives as long as the
// language's table.
const char* PlatTranslate(const char* english);
const char16_t* PlatTranslate16(const char16_t* english);
// The same for words that mean more than one thing, told apart by a context ("difficulty").
const char16_t* PlatTranslate16In(const char* context, const char16_t* english);
// A message written here and translated later by PlatTranslate (the log keeps the English, a
// box shows the translation): it is the English text itself, marked so that the catalogs
// take it in.
inline const char* PlatTranslatable(const char* english) {
    return english;
}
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
