// The registry store: one text file per root in the configuration folder.
//
//   ; comment
//   [Software\Qorvell\Pavonix]
//   "QV-unsaved#0"=hex:0a,00,ff,ff,00,02,00,00,00,02,00,00
//   "InstallDir"=text:"\\Program Files\\Pavonix"
//
// Names and texts escape backslash and quote with a backslash and every character outside
// printable ASCII as \uXXXX, so value names holding control characters survive.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/plat_debug.h"
#include "platform/plat_program.h"
#include "platform/plat_registry.h"
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"

namespace {

struct Value {
    std::u16string name;
    PlatRegType type;
    std::vector<uint8_t> data;
    bool provided; // offered by the platform itself: never written to the file
};

struct Key {
    std::u16string path;
    std::vector<Value> values;
    bool provided; // made only to hold provided values
};

struct Root {
    bool loaded;
    bool damaged; // the file read had damaged lines: its previous generation is kept as it is
    bool pending; // changed since its file was last written (only while writes are deferred)
    std::string written; // the text this run last wrote to the file, if any
    std::vector<Key> keys;
};

} // namespace

struct PlatKeyRec {
    PlatRegRoot root;
    std::u16string path;
    bool dirty;
};

static Root s_roots[2];
// Whether closing a changed key leaves the file to the next PlatRegFlush.
static bool s_deferWrites;

static char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Key paths and value names compare without regard to ASCII case, as on the handheld.
static bool SameName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

static std::u16string NormalisePath(const char16_t* path) {
    std::u16string p;
    for (const char16_t* c = path; c && *c; ++c) {
        if (*c == u'\\' && (p.empty() || p.back() == u'\\')) continue;
        p.push_back(*c);
    }
    while (!p.empty() && p.back() == u'\\')
        p.pop_back();
    return p;
}

static std::string RootFile(PlatRegRoot root) {
    return std::string(PlatConfigFolder()) +
           (root == PLAT_REG_CURRENT_USER ? "/current-user.reg" : "/local-machine.reg");
}

static void Escape(std::string* out, const std::u16string& s) {
    static const char hex[] = "0123456789abcdef";
    for (char16_t c : s) {
        if (c == u'\\' || c == u'"') {
            out->push_back('\\');
            out->push_back(char(c));
        } else if (c >= 0x20 && c < 0x7F) {
            out->push_back(char(c));
        } else {
            out->append("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out->push_back(hex[(c >> shift) & 15]);
        }
    }
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted, escaped text at line[*i]; advances past the closing quote.
static bool Unescape(const std::string& line, size_t* i, std::u16string* out) {
    if (*i >= line.size() || line[*i] != '"') return false;
    ++*i;
    while (*i < line.size() && line[*i] != '"') {
        char c = line[(*i)++];
        if (c != '\\') {
            if ((unsigned char)c < 0x20 || (unsigned char)c >= 0x7F) return false;
            out->push_back(char16_t(c));
            continue;
        }
        if (*i >= line.size()) return false;
        char e = line[(*i)++];
        if (e == '\\' || e == '"') {
            out->push_back(char16_t(e));
        } else if (e == 'u') {
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k) {
                int d = *i < line.size() ? HexDigit(line[(*i)++]) : -1;
                if (d < 0) return false;
                v = v * 16 + uint32_t(d);
            }
            out->push_back(char16_t(v));
        } else {
            return false;
        }
    }
    if (*i >= line.size()) return false;
    ++*i;
    return true;
}

static bool ParseValueLine(const std::string& line, Value* v) {
    size_t i = 0;
    if (!Unescape(line, &i, &v->name) || i >= line.size() || line[i] != '=') return false;
    ++i;
    if (line.compare(i, 4, "hex:") == 0) {
        v->type = PLAT_REG_BINARY;
        i += 4;
        while (i < line.size()) {
            int hi = HexDigit(line[i]), lo = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
            if (hi < 0 || lo < 0) return false;
            v->data.push_back(uint8_t(hi * 16 + lo));
            i += 2;
            if (i < line.size()) {
                if (line[i] != ',') return false;
                ++i;
                if (i == line.size()) return false;
            }
        }
        return true;
    }
    if (line.compare(i, 5, "text:") == 0) {
        v->type = PLAT_REG_STRING;
        i += 5;
        std::u16string text;
        if (!Unescape(line, &i, &text) || i != line.size()) return false;
        for (char16_t c : text) {
            v->data.push_back(uint8_t(c));
            v->data.push_back(uint8_t(c >> 8));
        }
        v->data.push_back(0);
        v->data.push_back(0);
        return true;
    }
    return false;
}

static Key* FindKey(Root* root, const std::u16string& path);
static Value* FindValue(Key* k, const char16_t* name);

// What reading a root's file found wrong: the lines it could not read (their values are left
// out, so their readers take their defaults) and the first of them.
struct ParseDamage {
    int badLines;
    int firstBad;
};

// Parses a root's file line by line: a damaged line loses its own value and nothing else. A
// file that does not end with a line break was cut short, and its last line with it (a value
// cut between two bytes still looks whole).
static void ParseRoot(const std::string& text, Root* root, ParseDamage* damage) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    Key* key = nullptr;
    bool cutShort = !text.empty() && text.back() != '\n';
    auto bad = [&]() {
        if (damage->badLines++ == 0) damage->firstBad = number;
    };
    while (std::getline(in, line)) {
        ++number;
        if (cutShort && in.eof()) {
            bad();
            break;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // Values under a damaged key line cannot be placed: they are lost with it.
            key = nullptr;
            if (line.back() != ']') {
                bad();
                continue;
            }
            std::string narrow = line.substr(1, line.size() - 2);
            char16_t path[1024];
            PlatUtf8To16(path, 1024, narrow.c_str());
            // A path that is not UTF-8, or too long to keep, would be written back as
            // something else: the line is damaged.
            char again[2048];
            PlatUtf16To8(again, sizeof again, path);
            if (narrow != again) {
                bad();
                continue;
            }
            std::u16string normal = NormalisePath(path);
            for (Key& k : root->keys)
                if (SameName(k.path, normal)) key = &k;
            if (!key) {
                root->keys.push_back(Key{normal, {}, false});
                key = &root->keys.back();
            }
            continue;
        }
        Value v{};
        // A second value of a name was never written by us; readers see the first.
        if (!key || !ParseValueLine(line, &v) || FindValue(key, v.name.c_str())) {
            bad();
            continue;
        }
        key->values.push_back(std::move(v));
    }
}

// A value the platform offers when the file holds none: seen by every reader, never stored.
static void Provide(Root* root, const char16_t* path, const char16_t* name, PlatRegType type,
                    const void* data, uint32_t size) {
    std::u16string p = NormalisePath(path);
    Key* k = FindKey(root, p);
    if (!k) {
        root->keys.push_back(Key{p, {}, true});
        k = &root->keys.back();
    }
    if (FindValue(k, name)) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    k->values.push_back(Value{name, type, std::vector<uint8_t>(bytes, bytes + size), true});
}

// The full name of the host account, each word begun with a capital as a name is written. A
// headless run has none, so that it goes the same way for every user.
static void HostOwnerName(char16_t* out, size_t cap) {
    const PlatOptions* options = PlatGetOptions();
    char name[1024] = "";
    const char* given = nullptr;
#if defined(PAVONIX_TEST_HOOKS)
    PlatTestOwnerName(&given);
#endif
    if (!given && !(options && options->headless)) PlatHostUserFullName(name, sizeof name);
    PlatUtf8To16(out, cap, given ? given : name);
    for (size_t i = 0; i < cap && out[i]; ++i)
        if ((i == 0 || out[i - 1] == u' ') && out[i] >= u'a' && out[i] <= u'z')
            out[i] = char16_t(out[i] - u'a' + u'A');
}

// Adds the values of the previous generation at path that root lacks; returns how many.
static int TakeMissingValues(Root* root, const std::string& path) {
    size_t size = 0;
    uint8_t* bytes = PlatHostReadFile(path.c_str(), &size);
    if (!bytes) return 0;
    Root older{};
    ParseDamage damage{};
    ParseRoot(std::string(reinterpret_cast<const char*>(bytes), size), &older, &damage);
    PlatHostFreeFile(bytes);
    int taken = 0;
    for (Key& k : older.keys) {
        Key* into = FindKey(root, k.path);
        if (!into) {
            root->keys.push_back(Key{k.path, {}, false});
            into = &root->keys.back();
        }
        for (Value& v : k.values) {
            if (FindValue(into, v.name.c_str())) continue;
            into->values.push_back(v);
            ++taken;
        }
    }
    return taken;
}

static Root* LoadRoot(PlatRegRoot which) {
    Root* root = &s_roots[which];
    if (root->loaded) return root;
    root->loaded = true;
    std::string path = RootFile(which);
    std::string previous = path + ".bak";
    size_t size = 0;
    if (uint8_t* bytes = PlatHostReadFile(path.c_str(), &size)) {
        std::string text(reinterpret_cast<const char*>(bytes), size);
        PlatHostFreeFile(bytes);
        ParseDamage damage{};
        ParseRoot(text, root, &damage);
        if (text.empty() || damage.badLines > 0) {
            root->damaged = true;
            // Keep the file as it was for the user; the values that could be read stay, and
            // the next write replaces the file without the damaged lines.
            std::string aside = path + ".bad";
            PlatHostReplaceFile(aside.c_str(), text.data(), text.size(), true);
            int recovered = TakeMissingValues(root, previous);
            if (text.empty())
                PlatReportProblem("the settings file %s is empty; it was kept as %s, and %d "
                                  "value(s) were taken from its previous generation %s",
                                  path.c_str(), aside.c_str(), recovered, previous.c_str());
            else
                PlatReportProblem("the settings file %s is damaged: %d line(s) could not be "
                                  "read (the first is line %d); %d value(s) were taken from "
                                  "its previous generation %s, the others missing take their "
                                  "defaults; the file was kept as %s",
                                  path.c_str(), damage.badLines, damage.firstBad, recovered,
                                  previous.c_str(), aside.c_str());
        }
    } else if (PlatHostFileExists(previous.c_str())) {
        // The program stopped between setting the old file aside and putting the new one in
        // its place: the old one is whole.
        TakeMissingValues(root, previous);
    }
    if (which == PLAT_REG_LOCAL_MACHINE) {
        // The install folder is the platform's own: it is always there.
        const PlatProgramInfo* info = PlatGetProgramInfo();
        if (info && info->installKeyPath && info->installDir)
            Provide(root, info->installKeyPath, u"InstallDir", PLAT_REG_STRING, info->installDir,
                    uint32_t((PlatStrLen16(info->installDir) + 1) * 2));
    } else {
        // The device owner's name, when nobody stored one, is the host account's full name.
        char16_t owner[128];
        HostOwnerName(owner, 128);
        if (owner[0])
            Provide(root, u"ControlPanel\\Owner", u"Owner", PLAT_REG_BINARY, owner,
                    uint32_t((PlatStrLen16(owner) + 1) * 2));
    }
    return root;
}

static Key* FindKey(Root* root, const std::u16string& path) {
    for (Key& k : root->keys)
        if (SameName(k.path, path)) return &k;
    return nullptr;
}

int PlatRegOpenKey(PlatRegRoot root, const char16_t* path, bool create, PlatKey* key) {
    *key = nullptr;
    Root* r = LoadRoot(root);
    std::u16string p = NormalisePath(path);
    bool dirty = false;
    if (!FindKey(r, p)) {
        if (!create) return PLAT_REG_NOT_FOUND;
        r->keys.push_back(Key{p, {}, false});
        dirty = true;
    }
    *key = new PlatKeyRec{root, p, dirty};
    return PLAT_REG_OK;
}

static Value* FindValue(Key* k, const char16_t* name) {
    std::u16string n = name ? name : u"";
    for (Value& v : k->values)
        if (SameName(v.name, n)) return &v;
    return nullptr;
}

int PlatRegQueryValue(PlatKey key, const char16_t* name, PlatRegType* type, void* data,
                      uint32_t* size) {
    if (!key || !size) return PLAT_REG_ERROR;
    Key* k = FindKey(&s_roots[key->root], key->path);
    Value* v = k ? FindValue(k, name) : nullptr;
    if (!v) return PLAT_REG_NOT_FOUND;
    if (type) *type = v->type;
    uint32_t have = *size;
    *size = uint32_t(v->data.size());
    if (!data) return PLAT_REG_OK;
    if (have < v->data.size()) return PLAT_REG_MORE_DATA;
    if (!v->data.empty()) std::memcpy(data, v->data.data(), v->data.size());
    return PLAT_REG_OK;
}

int PlatRegSetValue(PlatKey key, const char16_t* name, PlatRegType type, const void* data,
                    uint32_t size) {
    if (!key) return PLAT_REG_ERROR;
    Key* k = FindKey(&s_roots[key->root], key->path);
    if (!k) return PLAT_REG_ERROR;
    Value* v = FindValue(k, name);
    if (!v) {
        k->values.push_back(Value{name ? name : u"", type, {}, false});
        v = &k->values.back();
    }
    v->type = type;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    v->data.assign(p, p + size);
    v->provided = false;
    k->provided = false;
    key->dirty = true;
    return PLAT_REG_OK;
}

int PlatRegDeleteValue(PlatKey key, const char16_t* name) {
    if (!key) return PLAT_REG_ERROR;
    Key* k = FindKey(&s_roots[key->root], key->path);
    if (!k) return PLAT_REG_ERROR;
    std::u16string n = name ? name : u"";
    for (size_t i = 0; i < k->values.size(); ++i) {
        if (SameName(k->values[i].name, n)) {
            k->values.erase(k->values.begin() + long(i));
            key->dirty = true;
            return PLAT_REG_OK;
        }
    }
    return PLAT_REG_NOT_FOUND;
}

static std::string Serialise(PlatRegRoot which) {
    static const char hex[] = "0123456789abcdef";
    std::string out = which == PLAT_REG_CURRENT_USER ? "; Pavonix settings (current user)\n"
                                                     : "; Pavonix settings (this machine)\n";
    for (const Key& k : s_roots[which].keys) {
        if (k.provided) continue;
        char path[2048];
        PlatUtf16To8(path, sizeof path, k.path.c_str());
        out += std::string("\n[") + path + "]\n";
        for (const Value& v : k.values) {
            if (v.provided) continue;
            out.push_back('"');
            Escape(&out, v.name);
            out += "\"=";
            if (v.type == PLAT_REG_STRING) {
                std::u16string text;
                for (size_t i = 0; i + 1 < v.data.size(); i += 2) {
                    char16_t c = char16_t(v.data[i] | (v.data[i + 1] << 8));
                    if (!c) break;
                    text.push_back(c);
                }
                out += "text:\"";
                Escape(&out, text);
                out += "\"\n";
            } else {
                out += "hex:";
                for (size_t i = 0; i < v.data.size(); ++i) {
                    if (i) out.push_back(',');
                    out.push_back(hex[v.data[i] >> 4]);
                    out.push_back(hex[v.data[i] & 15]);
                }
                out.push_back('\n');
            }
        }
    }
    return out;
}

// Replaces the root's file with what it holds now; PLAT_REG_ERROR leaves the old file.
static int WriteRoot(PlatRegRoot which, const std::string& text) {
    std::string path = RootFile(which);
#if defined(PAVONIX_TEST_HOOKS)
    if (PlatTestFailing(PLAT_FAIL_REGISTRY_WRITE)) {
        PlatNoteWrite(path.c_str(), false, "No space left on device (a failure made by a test)");
        return PLAT_REG_ERROR;
    }
#endif
    // The file replaced becomes the previous generation, unless it was damaged: then the one
    // before it stays. A stop between the two steps leaves the previous generation whole, and
    // the next start reads it.
    bool ok = PlatHostMakeFolders(PlatConfigFolder());
    if (ok && !s_roots[which].damaged && PlatHostFileExists(path.c_str()))
        PlatHostRename(path.c_str(), (path + ".bak").c_str());
    ok = ok && PlatHostReplaceFile(path.c_str(), text.data(), text.size(), true);
    if (ok) {
        s_roots[which].damaged = false;
        s_roots[which].written = text;
    }
    PlatNoteWrite(path.c_str(), ok);
    return ok ? PLAT_REG_OK : PLAT_REG_ERROR;
}

int PlatRegCloseKey(PlatKey key) {
    if (!key) return PLAT_REG_ERROR;
    int status = PLAT_REG_OK;
    if (key->dirty) {
        if (s_deferWrites)
            s_roots[key->root].pending = true;
        else
            status = WriteRoot(key->root, Serialise(key->root));
    }
    delete key;
    return status;
}

void PlatRegDeferWrites(bool defer) {
    s_deferWrites = defer;
}

int PlatRegFlush(void) {
    int status = PLAT_REG_OK;
    for (int which = 0; which < 2; ++which) {
        if (!s_roots[which].pending) continue;
        // Records stored again with the bytes they had (the saves after the exit's) leave the
        // file as it is.
        std::string text = Serialise(PlatRegRoot(which));
        if (text == s_roots[which].written) {
            s_roots[which].pending = false;
            continue;
        }
        // A root that could not be written stays pending: the next flush tries again.
        if (WriteRoot(PlatRegRoot(which), text) == PLAT_REG_OK)
            s_roots[which].pending = false;
        else
            status = PLAT_REG_ERROR;
    }
    return status;
}

void PlatResetRegistry(void) {
    s_roots[0] = Root{};
    s_roots[1] = Root{};
    s_deferWrites = false;
}
