// Filling in the game's texts.
#include "app/text.h"

#include "platform/plat_text.h"

// Rewrites or writes text in a buffer the caller owns, with cap counted in characters:
// placeholders are replaced in place, and numbers and dates are split into decimal digits. The
// functions share no state.
void AppFillText(char16_t* text, int cap, const char16_t* placeholder, const char16_t* value) {
    enum { WORK_CHARS = 1024 };
    if (!text || cap <= 0 || !placeholder || !*placeholder || !value) return;
    size_t placeholderLength = PlatStrLen16(placeholder), valueLength = PlatStrLen16(value);
    size_t from = 0;
    // Searching on after each inserted value, so a value holding the placeholder is kept.
    while (const char16_t* hit = PlatStrFind16(text + from, placeholder)) {
        size_t at = size_t(hit - text);
        char16_t work[WORK_CHARS];
        size_t n = 0;
        for (size_t i = 0; i < at && n + 1 < WORK_CHARS; ++i)
            work[n++] = text[i];
        for (size_t i = 0; i < valueLength && n + 1 < WORK_CHARS; ++i)
            work[n++] = value[i];
        size_t resume = n;
        for (const char16_t* p = hit + placeholderLength; *p && n + 1 < WORK_CHARS; ++p)
            work[n++] = *p;
        work[n] = 0;
        PlatStrCopy16(text, size_t(cap), work);
        // Nothing follows the inserted value, or the text was cut before resume; searching from
        // there could start past the terminator.
        if (resume >= PlatStrLen16(text)) return;
        from = resume;
    }
}

void AppGroupedNumber(uint32_t n, char16_t* out, int cap) {
    char16_t digits[16];
    int count = 0;
    // Digits come out lowest first; testing n after the body gives 0 its one digit.
    do {
        digits[count++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    int at = 0;
    for (int i = count - 1; i >= 0 && at + 1 < cap; i--) {
        out[at++] = digits[i];
        // i digits are still to come: 8420 gets its comma after the 8, at i = 3.
        if (i > 0 && i % 3 == 0 && at + 1 < cap) out[at++] = u',';
    }
    if (cap > 0) out[at < cap ? at : cap - 1] = 0;
}

void AppDateText(uint32_t date, char16_t* out, int cap) {
    // 20270105 splits into 2027, 202701 % 100 = 1 and 5, padded to 2027-01-05.
    PlatFormat16(out, size_t(cap), "%04lu-%02lu-%02lu", (unsigned long)(date / 10000),
                 (unsigned long)(date / 100 % 100), (unsigned long)(date % 100));
}
