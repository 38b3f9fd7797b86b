// The languages the browser's user reads: navigator.languages, most wanted first, as the
// browser's settings give them ("de-DE:en-US").
#include <emscripten.h>

#include "platform/host/host.h"

EM_JS(void, PlatWebLanguages, (char* out, int cap), {
    var list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                 : [navigator.language || ""];
    stringToUTF8(list.join(":"), out, cap);
});

void PlatHostPreferredLanguages(char* out, size_t cap) {
    if (cap == 0) return;
    out[0] = 0;
    PlatWebLanguages(out, int(cap));
}
