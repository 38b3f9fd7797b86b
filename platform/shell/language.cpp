// Choosing the language to show: the tags the system asks for, matched against the
// languages the program has.
#include <cstring>

#include "platform/host/host.h"
#include "platform/plat_resources.h"

static char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Compares a tag's first n characters with code, ignoring case and taking '-' for '_'
// ("pt-br" is "pt_BR").
static bool SameCode(const char* tag, size_t n, const char* code) {
    if (std::strlen(code) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = tag[i] == '-' ? '_' : Lower(tag[i]);
        if (a != Lower(code[i])) return false;
    }
    return true;
}

// The length of a code's language part: "pt" of "pt_BR".
static size_t LanguagePart(const char* code, size_t n) {
    size_t i = 0;
    while (i < n && code[i] != '_' && code[i] != '-')
        ++i;
    return i;
}

// The program's language for one tag (its length n, without encoding or modifier): the
// same code, else the same language; null for none, "" for English.
static const char* MatchTag(const char* tag, size_t n) {
    size_t language = LanguagePart(tag, n);
    if (SameCode(tag, language, "en")) return "";
    for (int i = 0; const PlatLanguage* l = PlatLanguageAt(i); ++i)
        if (SameCode(tag, n, l->code)) return l->code;
    for (int i = 0; const PlatLanguage* l = PlatLanguageAt(i); ++i) {
        size_t own = LanguagePart(l->code, std::strlen(l->code));
        if (own != language) continue;
        bool same = true;
        for (size_t k = 0; k < own; ++k)
            same = same && Lower(tag[k]) == Lower(l->code[k]);
        if (same) return l->code;
    }
    return nullptr;
}

const char* PlatMatchLanguage(const char* tags) {
    for (const char* p = tags; p && *p;) {
        const char* end = std::strchr(p, ':');
        size_t length = end ? size_t(end - p) : std::strlen(p);
        size_t n = 0;
        while (n < length && p[n] != '.' && p[n] != '@')
            ++n;
        if (n > 0) {
            if (const char* code = MatchTag(p, n)) return code;
        }
        p = end ? end + 1 : nullptr;
    }
    return "";
}

const char* PlatSystemLanguage(void) {
    char tags[512];
    PlatHostPreferredLanguages(tags, sizeof tags);
    return PlatMatchLanguage(tags);
}
