// Resource lookup in the linked table.
#include "platform/plat_resources.h"

static const PlatResource* s_table;
static uint32_t s_count;

enum { RUNTIME_RESOURCES = 4 };
static PlatResource s_runtime[RUNTIME_RESOURCES];

void PlatSetResourceTable(const PlatResource* table, uint32_t count) {
    s_table = table;
    s_count = table ? count : 0;
    for (PlatResource& r : s_runtime)
        r = PlatResource{};
}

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

const PlatResource* PlatFindResource(uint32_t type, int32_t id) {
    uint32_t want = UpperType(type);
    for (const PlatResource& r : s_runtime)
        if (r.data && r.id == id && UpperType(r.type) == want) return &r;
    for (uint32_t i = 0; i < s_count; ++i) {
        if (s_table[i].id == id && UpperType(s_table[i].type) == want) return &s_table[i];
    }
    return nullptr;
}

const char16_t* PlatGetString(int32_t id, int* length) {
    const PlatResource* r = PlatFindResource(PLAT_RT_STRING, id);
    if (!r) {
        if (length) *length = 0;
        return nullptr;
    }
    if (length) *length = int(r->size / 2);
    return reinterpret_cast<const char16_t*>(r->data);
}

int PlatLoadString(int32_t id, char16_t* buf, int cap) {
    if (cap <= 0) return 0;
    int length = 0;
    const char16_t* s = PlatGetString(id, &length);
    int n = 0;
    for (; s && n < length && n < cap - 1; ++n)
        buf[n] = s[n];
    buf[n] = 0;
    return n;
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
