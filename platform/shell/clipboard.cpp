// The clipboard: text the program puts there for the player to paste elsewhere (the daily
// challenge's result). The backend hands it to the desktop; the text is kept here too, which
// is all a headless run has.
#include "platform/backend.h"
#include "platform/plat_text.h"
#include "platform/plat_window.h"
#include "platform/platform_internal.h"

enum { CLIPBOARD_CHARS = 512 };
static char16_t s_text[CLIPBOARD_CHARS];

void PlatResetClipboard(void) {
    s_text[0] = 0;
}

bool PlatSetClipboardText(const char16_t* text) {
    PlatStrCopy16(s_text, CLIPBOARD_CHARS, text ? text : u"");
    const PlatBackend* b = PlatGetBackend();
    if (!b || !b->setClipboard) return b != nullptr;
    char utf8[CLIPBOARD_CHARS * 3];
    PlatUtf16To8(utf8, sizeof utf8, s_text);
    return b->setClipboard(utf8);
}

size_t PlatGetClipboardText(char16_t* buf, size_t cap) {
    PlatStrCopy16(buf, cap, s_text);
    return PlatStrLen16(buf);
}
