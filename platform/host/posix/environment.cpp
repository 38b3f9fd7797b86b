// The environment, the account's name and the console.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

#include "platform/host/host.h"

const char* PlatHostEnvironment(const char* name) {
    return std::getenv(name);
}

// The first field of the account's comment, as the account lists it.
void PlatHostUserFullName(char* out, size_t cap) {
    if (cap == 0) return;
    out[0] = 0;
    const passwd* pw = getpwuid(getuid());
    if (!pw || !pw->pw_gecos) return;
    size_t n = std::strcspn(pw->pw_gecos, ",");
    if (n >= cap) n = cap - 1;
    std::memcpy(out, pw->pw_gecos, n);
    out[n] = 0;
}

void PlatHostWriteOutput(const char* text) {
    std::fputs(text, stdout);
}

void PlatHostWriteError(const char* text) {
    std::fputs(text, stderr);
}
