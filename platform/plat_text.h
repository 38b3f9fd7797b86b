// 16-bit text helpers. Everything shown or stored as text is char16_t; these stand in for
// the wide-string functions of the handheld's runtime.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

size_t PlatStrLen16(const char16_t* s);
// Copies at most cap - 1 characters and always terminates (when cap > 0). Returns the length.
size_t PlatStrCopy16(char16_t* dst, size_t cap, const char16_t* src);
size_t PlatStrCat16(char16_t* dst, size_t cap, const char16_t* src);
int PlatStrCmp16(const char16_t* a, const char16_t* b);
const char16_t* PlatStrFind16(const char16_t* haystack, const char16_t* needle);
// The platform's one UTF-8 codec. Both directions write at most cap units including the
// terminator (always written when cap > 0), leave out a character that does not fit whole with
// everything after it, and return the number of units written before the terminator.
// Widens UTF-8 into 16-bit text: characters above U+FFFF become surrogate pairs; malformed
// bytes (a stray byte, a sequence cut short, an over-long form, an encoded surrogate, a value
// above U+10FFFF) become U+FFFD.
size_t PlatUtf8To16(char16_t* dst, size_t cap, const char* src);
// Narrows 16-bit text to UTF-8: a surrogate pair becomes one four-byte character, a lone
// surrogate U+FFFD.
size_t PlatUtf16To8(char* dst, size_t cap, const char16_t* src);
// Formats into 16-bit text; the format and the narrow texts of %s are UTF-8 (a translated
// format holds its language's letters). Understands %s (narrow), %ls (16-bit), %c, %d, %i,
// %u, %x, %X, with the length modifiers h, l, ll and z, a width and the '0' and '-' flags,
// and %%.
// Always terminates; returns the length written.
size_t PlatFormat16(char16_t* dst, size_t cap, const char* fmt, ...);
size_t PlatFormat16V(char16_t* dst, size_t cap, const char* fmt, va_list ap);
// Parses an optionally signed decimal number at s; sets *end past it (when end is given).
long PlatParseLong16(const char16_t* s, const char16_t** end);
