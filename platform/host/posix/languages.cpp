// The languages the environment asks for, as gettext reads them: the locale of messages
// (LC_ALL, else LC_MESSAGES, else LANG), and before it the list in LANGUAGE, which counts
// only when that locale is not "C": a program run with LANG=C speaks its own language.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"

static const char* Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

void PlatHostPreferredLanguages(char* out, size_t cap) {
    if (cap == 0) return;
    out[0] = 0;
    const char* locale = Set("LC_ALL");
    if (!locale) locale = Set("LC_MESSAGES");
    if (!locale) locale = Set("LANG");
    if (!locale || !std::strcmp(locale, "C") || !std::strcmp(locale, "POSIX") ||
        !std::strncmp(locale, "C.", 2))
        return;
    const char* list = Set("LANGUAGE");
    std::snprintf(out, cap, "%s%s%s", list ? list : "", list ? ":" : "", locale);
}
