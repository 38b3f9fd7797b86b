// Message boxes from string resources of four fields, "kind|title|text|buttons", and the
// substitution of placeholders in texts.
#include "zel/core/messages.h"

#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "zel/core/qv_app.h"

namespace {

enum { FIELD_COUNT = 4, MESSAGE_CHARS = 1000 };

struct Field {
    const char16_t* start;
    int length;
};

// Splits at '|'; consecutive separators count as one, so no field is empty.
int SplitFields(const char16_t* text, Field* fields, int cap) {
    int n = 0;
    const char16_t* p = text;
    while (*p && n < cap) {
        while (*p == u'|')
            ++p;
        if (!*p) break;
        const char16_t* start = p;
        while (*p && *p != u'|')
            ++p;
        fields[n++] = Field{start, int(p - start)};
    }
    return n;
}

bool FieldIs(const Field& f, const char16_t* word) {
    int n = int(PlatStrLen16(word));
    if (n != f.length) return false;
    for (int i = 0; i < n; ++i)
        if (f.start[i] != word[i]) return false;
    return true;
}

uint32_t IconOf(const Field& kind) {
    if (FieldIs(kind, u"CONFIRMATION")) return PLAT_MB_ICONQUESTION;
    if (FieldIs(kind, u"WARNING")) return PLAT_MB_ICONEXCLAMATION;
    if (FieldIs(kind, u"ERROR")) return PLAT_MB_ICONSTOP;
    if (FieldIs(kind, u"INFORMATION")) return PLAT_MB_ICONINFORMATION;
    return 0;
}

uint32_t ButtonsOf(const Field& buttons) {
    if (FieldIs(buttons, u"OKCancel")) return PLAT_MB_OKCANCEL;
    if (FieldIs(buttons, u"YesNo")) return PLAT_MB_YESNO;
    return PLAT_MB_OK;
}

void CopyField(const Field& f, char16_t* out, int cap) {
    int n = f.length < cap - 1 ? f.length : cap - 1;
    for (int i = 0; i < n; ++i)
        out[i] = f.start[i];
    out[n] = 0;
}

// A message box made as a dialog template: centred over the main window's client area, ended
// by its OK or Cancel button.
bool MessageDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t) {
    if (message == PLAT_MSG_INITDIALOG) {
        PlatRect main, box;
        if (PlatGetWindowRect(QVGetMainWindow(), &main) && PlatGetWindowRect(dialog, &box)) {
            int dx = (main.w - box.w) / 2, dy = (main.h - box.h) / 2;
            box.x = main.x + (dx > 0 ? dx : 0);
            box.y = main.y + (dy > 0 ? dy : 0);
            PlatMoveWindow(dialog, &box);
        }
        return true;
    }
    if (message == PLAT_MSG_COMMAND) {
        int button = int(wparam & 0xFFFF);
        if (button == PLAT_ID_OK || button == PLAT_ID_CANCEL) {
            PlatEndDialog(dialog, button);
            return true;
        }
    }
    return false;
}

} // namespace

int QVShowMessage(int16_t id) {
    if (PlatFindResource(PLAT_RT_DIALOG, id)) {
        int answer = PlatDialogBox(id, QVGetMainWindow(), MessageDialogProc, 0);
        // Answered like the string boxes, so callers testing for 0 see OK as OK.
        if (answer == PLAT_ID_OK) return 0;
        if (answer == PLAT_ID_CANCEL) return 1;
        if (answer != -1) return -1;
    }
    char16_t message[MESSAGE_CHARS];
    if (PlatLoadString(id, message, MESSAGE_CHARS) == 0) return -1;
    Field f[FIELD_COUNT];
    if (SplitFields(message, f, FIELD_COUNT) < FIELD_COUNT) return -1;
    char16_t title[MESSAGE_CHARS], text[MESSAGE_CHARS];
    CopyField(f[1], title, MESSAGE_CHARS);
    CopyField(f[2], text, MESSAGE_CHARS);
    int answer = PlatMessageBox(QVGetMainWindow(), text, title,
                                IconOf(f[0]) | ButtonsOf(f[3]) | PLAT_MB_FOREGROUND);
    if (answer == PLAT_ID_OK || answer == PLAT_ID_YES) return 0;
    if (answer == PLAT_ID_CANCEL || answer == PLAT_ID_NO) return 1;
    return -1;
}

void QVReplacePlaceholder(char16_t* text, int cap, const char16_t* placeholder, int16_t id) {
    enum { WORK_CHARS = 1024, INSERT_CHARS = 512 };
    if (!text || cap <= 0 || !placeholder || !*placeholder) return;
    char16_t insert[INSERT_CHARS];
    PlatLoadString(id, insert, INSERT_CHARS);
    size_t insertLength = PlatStrLen16(insert), placeholderLength = PlatStrLen16(placeholder);
    // Searching on after each inserted text replaces every occurrence of the original text and
    // cannot run forever, even if a replacement held the placeholder itself.
    size_t from = 0;
    for (;;) {
        const char16_t* hit = PlatStrFind16(text + from, placeholder);
        if (!hit) return;
        size_t at = size_t(hit - text);
        char16_t work[WORK_CHARS];
        size_t n = 0;
        for (size_t i = 0; i < at && n + 1 < WORK_CHARS; ++i)
            work[n++] = text[i];
        for (size_t i = 0; i < insertLength && n + 1 < WORK_CHARS; ++i)
            work[n++] = insert[i];
        size_t resume = n;
        for (const char16_t* p = hit + placeholderLength; *p && n + 1 < WORK_CHARS; ++p)
            work[n++] = *p;
        work[n] = 0;
        PlatStrCopy16(text, size_t(cap), work);
        from = resume < size_t(cap) - 1 ? resume : size_t(cap) - 1;
        if (from >= PlatStrLen16(text)) return;
    }
}
