// Reading compiled catalogs, writing the template and the program's catalog resource.
#include "tools/rescomp/catalog.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Moves translations between their forms: a gettext .mo image is parsed into a Catalog map, such a
// map is laid out as a binary resource, and collected script texts are printed as a .pot template.
// ReadCatalog loads the bytes for ReadCatalogBytes, which fetches both strings of a message
// through TableString, where bounds are checked before ReadU32 indexes the buffer. On the template
// side, AddTemplateEntry merges repeated texts into the caller's list and TemplateText prints that
// list through PoQuoted. The functions share no state beyond the containers passed to them; the
// readers report failure by returning false with a message in error.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at, bool swapped) {
    uint32_t v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                 uint32_t(b[at + 3]) << 24;
    if (swapped) v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
    return v;
}

// The string of a catalog's table entry at index: its length and offset, checked.
bool TableString(const std::vector<uint8_t>& b, uint32_t table, uint32_t index, bool swapped,
                 std::string* out) {
    // Computed in 64 bits, so a huge table offset or index from the file cannot wrap around and
    // pass the check below.
    uint64_t at = uint64_t(table) + uint64_t(index) * 8;
    if (at + 8 > b.size()) return false;
    uint32_t length = ReadU32(b, size_t(at), swapped), offset = ReadU32(b, size_t(at + 4), swapped);
    // With >= at least one byte must follow the string, room for its terminating NUL, which length
    // does not count.
    if (uint64_t(offset) + length >= b.size()) return false;
    out->assign(reinterpret_cast<const char*>(b.data()) + offset, length);
    return true;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        out->push_back(uint8_t(v >> (8 * k)));
}

void SetU32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        (*out)[at + size_t(k)] = uint8_t(v >> (8 * k));
}

} // namespace

bool ReadCatalogBytes(const std::vector<uint8_t>& b, Catalog* catalog, std::string* error) {
    catalog->clear();
    // The header fields read below reach up to byte 19 and ReadU32 checks no bounds, so this test
    // has to come first.
    if (b.size() < 28) {
        *error = "too short for a catalog";
        return false;
    }
    uint32_t magic = ReadU32(b, 0, false);
    // The magic number with its bytes reversed marks a catalog written in big-endian order; every
    // later read then swaps.
    bool swapped = magic == 0xDE120495;
    if (magic != 0x950412DE && !swapped) {
        *error = "not a compiled catalog (.mo)";
        return false;
    }
    // Only the major revision, in the upper 16 bits, must be 0; any minor revision is accepted.
    if (ReadU32(b, 4, swapped) >> 16 != 0) {
        *error = "a catalog revision this reader does not know";
        return false;
    }
    uint32_t count = ReadU32(b, 8, swapped);
    uint32_t originals = ReadU32(b, 12, swapped), translations = ReadU32(b, 16, swapped);
    // Nothing is allocated from count, so an inflated one merely fails at the first entry out of
    // bounds. Messages stored before that stay in the catalog.
    for (uint32_t i = 0; i < count; ++i) {
        std::string original, translated;
        if (!TableString(b, originals, i, swapped, &original) ||
            !TableString(b, translations, i, swapped, &translated)) {
            *error = "message " + std::to_string(i) + " lies outside the catalog";
            return false;
        }
        // The header (the empty original) and plural forms are not texts of the program.
        if (original.empty() || original.find('\0') != std::string::npos) continue;
        (*catalog)[original] = translated;
    }
    return true;
}

bool ReadCatalog(const std::string& path, Catalog* catalog, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (!ReadCatalogBytes(bytes, catalog, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

std::u16string Utf8To16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        // The lead byte's high bits give the number of continuation bytes; a stray continuation
        // byte (0x80 to 0xBF) gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F,
        // so cp goes 0x2, 0x82, 0x20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = (unsigned char)s[i + size_t(k)];
            ok = ok && (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // A code point above 0xFFFF yields a single U+FFFD, not a surrogate pair.
        out.push_back(ok && cp <= 0xFFFF ? char16_t(cp) : u'\uFFFD');
        i += size_t(extra) + 1;
    }
    return out;
}

// Entries of 12 bytes after the count: the offsets of the key, of its UTF-8 translation and of
// its 16-bit one; the keys in byte order, so that the platform finds one by halving.
std::vector<uint8_t> CatalogResource(const Catalog& catalog) {
    std::vector<std::pair<std::string, std::string>> texts;
    // The map iterates in byte order of its keys, which gives the table its order. Empty
    // translations are dropped here, since ReadCatalogBytes does store them.
    for (const auto& entry : catalog)
        if (!entry.second.empty()) texts.push_back(entry);
    std::vector<uint8_t> out;
    PutU32(&out, uint32_t(texts.size()));
    // The table is reserved first and patched as strings are appended, because each offset is
    // known only then. With the single text "a" to "bc", the key lands at 12, the translation at
    // 14, and the result is 17 bytes.
    out.resize(4 + 8 * texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        size_t entry = 4 + 8 * i;
        SetU32(&out, entry, uint32_t(out.size()));
        out.insert(out.end(), texts[i].first.begin(), texts[i].first.end());
        out.push_back(0);
        SetU32(&out, entry + 4, uint32_t(out.size()));
        out.insert(out.end(), texts[i].second.begin(), texts[i].second.end());
        out.push_back(0);
    }
    return out;
}

// Context and text together identify an entry. A repeat keeps the first one's place in the list;
// its references are all appended, while comments already present are skipped.
void AddTemplateEntry(std::vector<TemplateEntry>* entries, const TemplateEntry& entry) {
    for (TemplateEntry& e : *entries) {
        if (e.context != entry.context || e.text != entry.text) continue;
        e.references.insert(e.references.end(), entry.references.begin(), entry.references.end());
        for (const std::string& c : entry.comments)
            if (std::find(e.comments.begin(), e.comments.end(), c) == e.comments.end())
                e.comments.push_back(c);
        return;
    }
    entries->push_back(entry);
}

std::string PoQuoted(const std::string& text, const char* keyword) {
    auto escape = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\t')
                out += "\\t";
            else if (c == '"' || c == '\\')
                out += std::string("\\") + c;
            else
                out.push_back(c);
        }
        return out;
    };
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed that ends the text starts no new piece, so "a\n" stays on one line while
        // "a\nb" splits into "a\n" and "b".
        if (text[i] == '\n' && i + 1 < text.size()) {
            pieces.push_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    std::string out = std::string(keyword) + " ";
    if (pieces.size() == 1) return out + "\"" + escape(pieces[0]) + "\"\n";
    // Text of several pieces opens with an empty string beside the keyword; .po readers join
    // adjacent strings, so the value is unchanged.
    out += "\"\"\n";
    for (const std::string& p : pieces)
        out += "\"" + escape(p) + "\"\n";
    return out;
}

std::string TemplateText(const std::vector<TemplateEntry>& entries) {
    std::ostringstream out;
    // The entry with the empty msgid is the .po header; it declares UTF-8, as PoQuoted passes
    // non-ASCII bytes through unescaped.
    out << "msgid \"\"\nmsgstr \"\"\n"
        << "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        << "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    for (const TemplateEntry& e : entries) {
        out << "\n";
        for (const std::string& c : e.comments)
            out << "#. " << c << "\n";
        for (const std::string& r : e.references)
            out << "#: " << r << "\n";
        if (!e.context.empty()) out << PoQuoted(e.context, "msgctxt");
        out << PoQuoted(e.text, "msgid") << "msgstr \"\"\n";
    }
    return out.str();
}
