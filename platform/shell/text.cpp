// 16-bit text helpers and the 16-bit formatter.
#include "platform/plat_text.h"

#include <cstdio> // snprintf only
#include <cstring>

// Measures, copies, compares, searches and converts zero-terminated 16-bit text, and formats it
// from printf-like patterns. Capacities count units (bytes for UTF-8 output) including the
// terminating zero, and output that does not fit is cut. Both UTF-8 decoding and the formatter
// rest on DecodeUtf8, which turns malformed input into U+FFFD instead of failing. PlatFormat16V
// sends its output through an Out16 that goes on counting past the end of the buffer, and settles
// the terminator and the result once at the end.
size_t PlatStrLen16(const char16_t* s) {
    size_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

size_t PlatStrCopy16(char16_t* dst, size_t cap, const char16_t* src) {
    // Without room even for the terminator, dst is not touched.
    if (cap == 0) return 0;
    size_t n = 0;
    // Returns the units copied, not the length of the source: "hello" with a cap of 4 stores "hel"
    // and returns 3. A null source gives an empty text.
    if (src)
        for (; src[n] && n + 1 < cap; ++n)
            dst[n] = src[n];
    dst[n] = 0;
    return n;
}

size_t PlatStrCat16(char16_t* dst, size_t cap, const char16_t* src) {
    size_t n = PlatStrLen16(dst);
    // A text that already fills the capacity is left as it is; cap - n would wrap round to a huge
    // size below.
    if (n >= cap) return n;
    return n + PlatStrCopy16(dst + n, cap - n, src);
}

int PlatStrCmp16(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        // Orders by the value of the 16-bit units, not by language or letter case. Neither text
        // may be null.
        if (*a != *b) return *a < *b ? -1 : 1;
        if (!*a) return 0;
    }
}

const char16_t* PlatStrFind16(const char16_t* haystack, const char16_t* needle) {
    size_t n = PlatStrLen16(needle);
    // An empty or null needle is found at the very start.
    if (n == 0) return haystack;
    for (const char16_t* p = haystack; *p; ++p) {
        size_t i = 0;
        // This cannot run past the haystack: its terminator differs from each unit of the needle
        // before n.
        while (i < n && p[i] == needle[i])
            ++i;
        if (i == n) return p;
    }
    return nullptr;
}

// Decodes the character at *at and moves past it. A malformed sequence (a stray byte, one cut
// short, an over-long form, an encoded surrogate, a value above U+10FFFF) is U+FFFD and ends
// before the first byte that cannot continue it, so that byte starts the next character.
static uint32_t DecodeUtf8(const unsigned char** at) {
    // The first byte is consumed whatever it is, so callers check for the terminating zero before
    // calling.
    const unsigned char* s = *at;
    uint32_t c = *s++;
    int extra = c < 0x80             ? 0
                : (c & 0xE0) == 0xC0 ? 1
                : (c & 0xF0) == 0xE0 ? 2
                : (c & 0xF8) == 0xF0 ? 3
                                     : -1;
    // Keeps the payload bits of the lead byte. For E2 82 AC extra is 2 and the mask 0x0F, leaving
    // 2; the next bytes make it 0x82 and then 0x20AC.
    uint32_t cp = extra > 0 ? c & (0x7Fu >> (extra + 1)) : c;
    bool bad = extra < 0;
    // The terminating zero is not a continuation byte, so a sequence cut short by the end of the
    // text stops in front of it.
    for (int k = 0; k < extra && !bad; ++k) {
        if ((*s & 0xC0) != 0x80)
            bad = true;
        else
            cp = (cp << 6) | (*s++ & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // kLeast holds the smallest value that needs each length: C0 80 decodes to 0, below 0x80, and
    // is refused as over-long. The test of bad comes first because extra may be -1, which is no
    // index.
    if (!bad && (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) bad = true;
    *at = s;
    return bad ? 0xFFFD : cp;
}

size_t PlatUtf8To16(char16_t* dst, size_t cap, const char* src) {
    if (cap == 0) return 0;
    size_t n = 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src ? src : "");
    while (*s) {
        uint32_t cp = DecodeUtf8(&s);
        // A character that does not fit whole is left out with everything after it.
        size_t units = cp >= 0x10000 ? 2 : 1;
        if (n + units + 1 > cap) break;
        if (units == 2) {
            // For U+1F600 the remainder is 0xF600: its upper bits 0x3D give D83D and its lower ten
            // bits 0x200 give DE00.
            cp -= 0x10000;
            dst[n++] = char16_t(0xD800 | (cp >> 10));
            dst[n++] = char16_t(0xDC00 | (cp & 0x3FF));
        } else {
            dst[n++] = char16_t(cp);
        }
    }
    dst[n] = 0;
    return n;
}

// Reads the character at *at (a surrogate pair is one, a lone surrogate U+FFFD) and moves past.
static uint32_t Decode16(const char16_t** at) {
    const char16_t* s = *at;
    uint32_t c = *s++;
    // Looking one unit ahead is allowed because c was not the terminator; at the end of the text
    // the look finds the zero, and the surrogate counts as lone.
    if (c >= 0xD800 && c <= 0xDBFF && *s >= 0xDC00 && *s <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(*s++) - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
        c = 0xFFFD;
    *at = s;
    return c;
}

size_t PlatUtf16To8(char* dst, size_t cap, const char16_t* src) {
    if (cap == 0) return 0;
    size_t n = 0;
    while (src && *src) {
        uint32_t c = Decode16(&src);
        char buf[4];
        size_t len;
        if (c < 0x80) {
            buf[0] = char(c);
            len = 1;
        } else if (c < 0x800) {
            buf[0] = char(0xC0 | (c >> 6));
            buf[1] = char(0x80 | (c & 0x3F));
            len = 2;
        } else if (c < 0x10000) {
            buf[0] = char(0xE0 | (c >> 12));
            buf[1] = char(0x80 | ((c >> 6) & 0x3F));
            buf[2] = char(0x80 | (c & 0x3F));
            len = 3;
        } else {
            buf[0] = char(0xF0 | (c >> 18));
            buf[1] = char(0x80 | ((c >> 12) & 0x3F));
            buf[2] = char(0x80 | ((c >> 6) & 0x3F));
            buf[3] = char(0x80 | (c & 0x3F));
            len = 4;
        }
        // The bytes are gathered in buf first, so a character is stored whole or not at all.
        // U+20AC takes 3 bytes and needs 4 left, counting the terminator.
        if (n + len + 1 > cap) break;
        std::memcpy(dst + n, buf, len);
        n += len;
    }
    dst[n] = 0;
    return n;
}

namespace {

// The formatter's output: n counts the units produced, also those that found no room, so it can
// grow beyond cap.
struct Out16 {
    char16_t* dst;
    size_t cap;
    size_t n;
};

void Put(Out16* o, char16_t c) {
    // The last place is kept for the terminator. Adding to n rather than subtracting from cap
    // keeps the test right when cap is 0.
    if (o->n + 1 < o->cap) o->dst[o->n] = c;
    ++o->n;
}

// One character as 16-bit units: a surrogate pair beyond U+FFFF.
void PutCharacter(Out16* o, uint32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        Put(o, char16_t(0xD800 | (cp >> 10)));
        Put(o, char16_t(0xDC00 | (cp & 0x3FF)));
    } else {
        Put(o, char16_t(cp));
    }
}

void PutPadded(Out16* o, const char16_t* s, size_t len, int width, bool left) {
    // The width only pads, it never shortens: a text longer than width is put out in full.
    size_t pad = width > 0 && size_t(width) > len ? size_t(width) - len : 0;
    if (!left)
        for (size_t i = 0; i < pad; ++i)
            Put(o, u' ');
    for (size_t i = 0; i < len; ++i)
        Put(o, s[i]);
    if (left)
        for (size_t i = 0; i < pad; ++i)
            Put(o, u' ');
}

} // namespace

size_t PlatFormat16V(char16_t* dst, size_t cap, const char* fmt, va_list ap) {
    Out16 o{dst, cap, 0};
    for (const char* f = fmt; *f; ++f) {
        if (*f != '%') {
            // The format is UTF-8, as a translated one holds its language's letters.
            const unsigned char* at = reinterpret_cast<const unsigned char*>(f);
            PutCharacter(&o, DecodeUtf8(&at));
            // One step back, because the loop's own ++f then lands on the first byte after the
            // character.
            f = reinterpret_cast<const char*>(at) - 1;
            continue;
        }
        ++f;
        bool left = false, zero = false;
        for (;; ++f) {
            if (*f == '-')
                left = true;
            else if (*f == '0')
                zero = true;
            else
                break;
        }
        // The width is plain digits only. A '*' or a precision is not understood and ends up in
        // the default case.
        int width = 0;
        while (*f >= '0' && *f <= '9')
            width = width * 10 + (*f++ - '0');
        int longs = 0;
        bool isSize = false;
        for (;; ++f) {
            // An 'h' needs no handling, as a short argument is passed as an int anyway.
            if (*f == 'h') continue;
            if (*f == 'l')
                ++longs;
            else if (*f == 'z')
                isSize = true;
            else
                break;
        }
        char16_t buf[64];
        size_t len = 0;
        switch (*f) {
        case '%':
            Put(&o, u'%');
            continue;
        case 'c':
            buf[len++] = char16_t(va_arg(ap, int));
            break;
        case 's':
            if (longs) {
                // "%ls" means 16-bit char16_t text here, not wchar_t.
                const char16_t* s = va_arg(ap, const char16_t*);
                if (!s) s = u"(null)";
                PutPadded(&o, s, PlatStrLen16(s), width, left);
            } else {
                // Narrow texts are UTF-8 (paths, messages); the width counts their characters.
                const char* s = va_arg(ap, const char*);
                if (!s) s = "(null)";
                const unsigned char* at = reinterpret_cast<const unsigned char*>(s);
                // Counted in a pass of its own, since padding on the left has to be written before
                // the first character.
                size_t characters = 0;
                while (*at) {
                    DecodeUtf8(&at);
                    ++characters;
                }
                size_t pad =
                    width > 0 && size_t(width) > characters ? size_t(width) - characters : 0;
                for (size_t i = 0; !left && i < pad; ++i)
                    Put(&o, u' ');
                for (at = reinterpret_cast<const unsigned char*>(s); *at;)
                    PutCharacter(&o, DecodeUtf8(&at));
                for (size_t i = 0; left && i < pad; ++i)
                    Put(&o, u' ');
            }
            continue;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X': {
            char tmp[40];
            // Only the length and the letter go to snprintf; flags and width are left out because
            // the padding is done here.
            char conversion[8] = {'%', 0};
            int k = 1;
            if (isSize) conversion[k++] = 'z';
            for (int i = 0; i < longs && i < 2; ++i)
                conversion[k++] = 'l';
            conversion[k++] = *f;
            conversion[k] = 0;
            if (isSize)
                std::snprintf(tmp, sizeof tmp, conversion, va_arg(ap, size_t));
            else if (longs >= 2)
                std::snprintf(tmp, sizeof tmp, conversion, va_arg(ap, long long));
            else if (longs == 1)
                std::snprintf(tmp, sizeof tmp, conversion, va_arg(ap, long));
            else
                std::snprintf(tmp, sizeof tmp, conversion, va_arg(ap, int));
            size_t n = std::strlen(tmp);
            size_t pad = width > 0 && size_t(width) > n ? size_t(width) - n : 0;
            if (zero && !left) {
                // The sign goes before the zeros: -42 with "%06d" becomes "-00042".
                size_t start = tmp[0] == '-' ? 1 : 0;
                if (start) buf[len++] = u'-';
                for (size_t i = 0; i < pad; ++i)
                    buf[len++] = u'0';
                for (size_t i = start; i < n; ++i)
                    buf[len++] = char16_t(tmp[i]);
                width = 0;
            } else {
                for (size_t i = 0; i < n; ++i)
                    buf[len++] = char16_t(tmp[i]);
            }
            break;
        }
        case 'p': {
            char tmp[32];
            std::snprintf(tmp, sizeof tmp, "%p", va_arg(ap, void*));
            for (size_t i = 0; tmp[i]; ++i)
                buf[len++] = char16_t(tmp[i]);
            break;
        }
        default:
            // An unknown conversion is copied as it stands.
            Put(&o, u'%');
            // A format that ends in a lone '%' is already at its terminator, so f steps back for
            // the loop's ++f to meet the zero again.
            if (*f)
                Put(&o, char16_t((unsigned char)*f));
            else
                --f;
            continue;
        }
        PutPadded(&o, buf, len, width, left);
    }
    if (o.cap > 0) o.dst[o.n < o.cap ? o.n : o.cap - 1] = 0;
    // Unlike snprintf, this returns the units stored, so the result does not tell a caller that
    // text was cut.
    return o.n < o.cap ? o.n : (o.cap ? o.cap - 1 : 0);
}

size_t PlatFormat16(char16_t* dst, size_t cap, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    size_t n = PlatFormat16V(dst, cap, fmt, ap);
    va_end(ap);
    return n;
}

long PlatParseLong16(const char16_t* s, const char16_t** end) {
    long v = 0;
    bool neg = false;
    // Leading spaces are not skipped. "-12px" gives -12 with end at the 'p'; a text without digits
    // gives 0.
    if (*s == u'-' || *s == u'+') neg = *s++ == u'-';
    while (*s >= u'0' && *s <= u'9')
        v = v * 10 + (*s++ - u'0');
    if (end) *end = s;
    return neg ? -v : v;
}
