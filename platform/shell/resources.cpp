// Resource lookup in the linked tables: the program's own, and over it the table of the
// language shown, with the catalog of the program's messages in that language.
#include <cstring>
#include <map>
#include <string>

#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/resource_formats.h"

static const PlatResource* s_table;
static uint32_t s_count;
static const PlatLanguage* const* s_languages;
static uint32_t s_languageCount;
static const PlatLanguage* s_shown; // null: the program's own English

enum { RUNTIME_RESOURCES = 4 };
static PlatResource s_runtime[RUNTIME_RESOURCES];

void PlatSetResourceTable(const PlatResource* table, uint32_t count) {
    s_table = table;
    s_count = table ? count : 0;
    s_languages = nullptr;
    s_languageCount = 0;
    s_shown = nullptr;
    for (PlatResource& r : s_runtime)
        r = PlatResource{};
}

// Folds each of the four packed bytes by itself, so 0x61 becomes 0x41 and types match without
// regard to ASCII case.
static uint32_t UpperType(uint32_t type) {
    uint32_t out = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        uint32_t c = (type >> shift) & 0xFF;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        out |= c << shift;
    }
    return out;
}

bool PlatSetRuntimeResource(uint32_t type, int32_t id, const uint8_t* data, uint32_t size) {
    PlatResource* slot = nullptr;
    for (PlatResource& r : s_runtime) {
        if (r.data && r.type == type && r.id == id) slot = &r;
        if (!r.data && !slot) slot = &r;
    }
    if (!slot) return false;
    *slot = data ? PlatResource{type, id, data, size} : PlatResource{};
    return true;
}

static const PlatResource* Search(const PlatResource* table, uint32_t count, uint32_t type,
                                  int32_t id) {
    uint32_t want = UpperType(type);
    for (uint32_t i = 0; i < count; ++i) {
        if (table[i].id == id && table[i].data && UpperType(table[i].type) == want)
            return &table[i];
    }
    return nullptr;
}

const PlatResource* PlatFindOwnResource(uint32_t type, int32_t id) {
    return Search(s_table, s_count, type, id);
}

const PlatResource* PlatFindResource(uint32_t type, int32_t id) {
    // The pictures the program draws as it runs come first, in every language.
    if (const PlatResource* r = Search(s_runtime, RUNTIME_RESOURCES, type, id)) return r;
    if (s_shown) {
        if (const PlatResource* r = Search(s_shown->table, s_shown->count, type, id)) return r;
    }
    return PlatFindOwnResource(type, id);
}

const char16_t* PlatGetString(int32_t id, int* length) {
    const PlatResource* r = PlatFindResource(PLAT_RT_STRING, id);
    if (!r) {
        if (length) *length = 0;
        return nullptr;
    }
    // The size is in bytes: 10 bytes give a length of 5.
    if (length) *length = int(r->size / 2);
    return reinterpret_cast<const char16_t*>(r->data);
}

int PlatLoadString(int32_t id, char16_t* buf, int cap) {
    if (cap <= 0) return 0;
    int length = 0;
    const char16_t* s = PlatGetString(id, &length);
    int n = 0;
    // One place is kept for the terminator: with cap 4, a text of 10 characters gives 3 and the
    // zero.
    for (; s && n < length && n < cap - 1; ++n)
        buf[n] = s[n];
    buf[n] = 0;
    return n;
}

// --- languages ------------------------------------------------------------------------------

void PlatSetLanguages(const PlatLanguage* const* languages, uint32_t count) {
    s_languages = languages;
    s_languageCount = languages ? count : 0;
    s_shown = nullptr;
}

int PlatLanguageCount(void) {
    int n = 0;
    for (uint32_t i = 0; i < s_languageCount; ++i)
        if (s_languages[i] && s_languages[i]->code) ++n;
    return n;
}

const PlatLanguage* PlatLanguageAt(int index) {
    for (uint32_t i = 0; i < s_languageCount; ++i) {
        if (!s_languages[i] || !s_languages[i]->code) continue;
        if (index-- == 0) return s_languages[i];
    }
    return nullptr;
}

bool PlatSetLanguage(const char* code) {
    if (!code || !*code || std::strcmp(code, "en") == 0) {
        s_shown = nullptr;
        return true;
    }
    for (int i = 0; const PlatLanguage* l = PlatLanguageAt(i); ++i) {
        if (std::strcmp(l->code, code) == 0) {
            s_shown = l;
            return true;
        }
    }
    return false;
}

const char* PlatCurrentLanguage(void) {
    return s_shown ? s_shown->code : "";
}

// --- the catalog of messages ------------------------------------------------------------------

// The zero-terminated text at offset, or null when it does not end inside the resource.
static const char* TextAt(const PlatResource* r, uint32_t offset) {
    if (offset >= r->size) return nullptr;
    const void* end = std::memchr(r->data + offset, 0, r->size - offset);
    return end ? reinterpret_cast<const char*>(r->data + offset) : nullptr;
}

// The entry of the shown language's catalog for an English text, -1 when there is none;
// *catalog is the catalog's resource.
static int64_t FindMessage(const char* english, const PlatResource** catalog) {
    if (!s_shown || !english) return -1;
    const PlatResource* r = Search(s_shown->table, s_shown->count, PLAT_RT_CATALOG, 1);
    if (!r) return -1;
    PlatResReader rd = PlatResReaderOf(r->data, r->size);
    uint32_t count = PlatResU32(&rd);
    if (!rd.ok || (r->size - 4) / 8 < count) return -1;
    int64_t low = 0, high = int64_t(count) - 1;
    while (low <= high) {
        int64_t mid = (low + high) / 2;
        PlatResReader at = PlatResReaderOf(r->data + 4 + 8 * mid, 4);
        const char* key = TextAt(r, PlatResU32(&at));
        if (!key) return -1;
        int order = std::strcmp(key, english);
        if (order == 0) {
            *catalog = r;
            return mid;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

static uint32_t EntryOffset(const PlatResource* r, int64_t entry, int field) {
    PlatResReader at = PlatResReaderOf(r->data + 4 + 8 * entry + 4 * field, 4);
    return PlatResU32(&at);
}

const char* PlatTranslate(const char* english) {
    const PlatResource* r = nullptr;
    int64_t entry = FindMessage(english, &r);
    if (entry < 0) return english;
    // An empty translation is none (the catalogs leave untranslated messages out).
    const char* text = TextAt(r, EntryOffset(r, entry, 1));
    return text && *text ? text : english;
}

// The translation of a catalog's key (context, 0x04, then the English) as 16-bit text: made
// from the UTF-8 the first time it is asked for and kept for the program's life, as callers
// keep the text as long as they like.
static const char16_t* Translation16(const char* key, const char16_t* english) {
    static std::map<const char*, std::u16string> made; // by the translation's place in the table
    const PlatResource* r = nullptr;
    int64_t entry = FindMessage(key, &r);
    if (entry < 0) return english;
    const char* text = TextAt(r, EntryOffset(r, entry, 1));
    if (!text || !*text) return english;
    auto found = made.find(text);
    if (found == made.end()) {
        std::u16string wide(std::strlen(text) + 1, u'\0');
        wide.resize(PlatUtf8To16(&wide[0], wide.size(), text));
        found = made.emplace(text, std::move(wide)).first;
    }
    return found->second.c_str();
}

const char16_t* PlatTranslate16(const char16_t* english) {
    return PlatTranslate16In("", english);
}

const char16_t* PlatTranslate16In(const char* context, const char16_t* english) {
    if (!s_shown || !english || !context) return english;
    enum { KEY_BYTES = 2048 };
    char key[KEY_BYTES];
    size_t at = std::strlen(context);
    // A text too long for the key (three bytes at most for each unit) is no message.
    if (at + 1 + 3 * size_t(PlatStrLen16(english)) >= KEY_BYTES) return english;
    std::memcpy(key, context, at);
    if (at) key[at++] = '\x04';
    PlatUtf16To8(key + at, KEY_BYTES - at, english);
    return Translation16(key, english);
}

uint32_t PlatResourcesHash(void) {
    uint32_t h = 2166136261u;
    auto mix = [&h](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; i++)
            h = (h ^ p[i]) * 16777619u;
    };
    for (uint32_t i = 0; i < s_count; ++i) {
        const PlatResource& r = s_table[i];
        uint32_t type = UpperType(r.type);
        if (type != PLAT_RT_ABST && type != PLAT_RT_APLN && type != PLAT_RT_WAVE) continue;
        uint32_t head[3] = {type, uint32_t(r.id), r.size};
        mix(reinterpret_cast<const uint8_t*>(head), sizeof head);
        mix(r.data, r.size);
    }
    return h;
}
