// The registry store: one text file per root in the configuration folder.
//
//   ; comment
//   [Software\Qorvell\Pavonix]
//   "QV-unsaved#0"=hex:0a,00,ff,ff,00,02,00,00,00,02,00,00
//   "InstallDir"=text:"\\Program Files\\Pavonix"
//
// Names and texts escape backslash and quote with a backslash and every character outside
// printable ASCII as \uXXXX, so value names holding control characters survive.
//
// Each write replaces the file in one step and keeps the one it replaced as the previous
// generation (NAME.bak). A file that is missing was removed by the user: the store starts
// afresh. A file that is there but damaged keeps every value whose own line is whole, takes
// the others from the previous generation when it has them, is kept as NAME.bad for the user
// and is written again at once without the damage, so that it is told once.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/plat_debug.h"
#include "platform/plat_program.h"
#include "platform/plat_registry.h"
#include "platform/plat_resources.h"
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

// Values found under a key line that could not be read: kept until a key whose path is close
// to what the line still says takes them in.
struct Orphans {
    std::string header; // the damaged line without its brackets
    std::vector<Value> values;
};

struct Root {
    bool loaded;
    bool damaged;        // the file holds damage: its previous generation is kept as it is
    bool pending;        // changed since its file was last written (only while writes are deferred)
    std::string written; // the text this run last wrote to the file, if any
    std::vector<Key> keys;
    std::vector<Orphans> orphans;
    bool previousRead; // the previous generation below has been read
    std::vector<Key> previous;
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
// What reading a file found wrong, kept for the program to tell the player: said when the box
// opens, in the language shown by then (the log has had it in English at once).
struct DamageReport {
    bool pending;
    bool tooBig;
    int badLines, firstBad; // no bad line: the file was empty
    int recovered;          // values taken from the previous generation
    std::string path, previous, keptAt;
};
static DamageReport s_damageReport;

// A settings file larger than this was not written by the program: it is not read.
enum : int64_t { ROOT_FILE_LIMIT = 1024 * 1024 };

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
static Value* FindIn(std::vector<Value>& values, const char16_t* name);
static Value* FindValue(Key* k, const char16_t* name);

// What reading a root's file found wrong: the lines it could not read (their values are left
// out, so their readers take their defaults) and the first of them.
struct ParseDamage {
    int badLines;
    int firstBad;
};

// Reads a key line's path; false when the line is damaged.
static bool ParseKeyLine(const std::string& line, std::u16string* path) {
    if (line.back() != ']') return false;
    std::string narrow = line.substr(1, line.size() - 2);
    char16_t wide[1024];
    PlatUtf8To16(wide, 1024, narrow.c_str());
    // A path that is not UTF-8, or too long to keep, would be written back as something else.
    char again[2048];
    PlatUtf16To8(again, sizeof again, wide);
    if (narrow != again) return false;
    *path = NormalisePath(wide);
    return true;
}

// Parses a root's file line by line: a damaged line loses its own value and nothing else. The
// values under a damaged key line are kept aside as orphans. A file that does not end with a
// line break was cut short, and its last line with it (a value cut between two bytes still
// looks whole).
static void ParseRoot(const std::string& text, Root* root, ParseDamage* damage) {
    int number = 0;
    Key* key = nullptr;
    Orphans* orphans = nullptr;
    auto bad = [&]() {
        if (damage->badLines++ == 0) damage->firstBad = number;
    };
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        ++number;
        if (end == std::string::npos) {
            bad();
            break;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            key = nullptr;
            orphans = nullptr;
            std::u16string path;
            if (!ParseKeyLine(line, &path)) {
                bad();
                size_t end = line.back() == ']' ? line.size() - 1 : line.size();
                root->orphans.push_back(Orphans{line.substr(1, end - 1), {}});
                orphans = &root->orphans.back();
                continue;
            }
            key = FindKey(root, path);
            if (!key) {
                root->keys.push_back(Key{path, {}, false});
                key = &root->keys.back();
            }
            continue;
        }
        Value v{};
        std::vector<Value>* into = key ? &key->values : orphans ? &orphans->values : nullptr;
        // A second value of a name was never written by us; readers see the first.
        if (!into || !ParseValueLine(line, &v) || FindIn(*into, v.name.c_str())) {
            bad();
            continue;
        }
        into->push_back(std::move(v));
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

static std::string PreviousFile(PlatRegRoot which) {
    return RootFile(which) + ".bak";
}

// Reads a root's file into text; false when it is not there (or cannot be read). A file past
// the limit is not read: *tooBig says so.
static bool ReadRootFile(const std::string& path, std::string* text, bool* tooBig) {
    *tooBig = PlatHostFileSize(path.c_str()) > ROOT_FILE_LIMIT;
    if (*tooBig) return false;
    size_t size = 0;
    uint8_t* bytes = PlatHostReadFile(path.c_str(), &size);
    if (!bytes) return false;
    text->assign(reinterpret_cast<const char*>(bytes), size);
    PlatHostFreeFile(bytes);
    return true;
}

// The keys of the previous generation, read once.
static std::vector<Key>& PreviousKeys(PlatRegRoot which) {
    Root* root = &s_roots[which];
    if (!root->previousRead) {
        root->previousRead = true;
        std::string text;
        bool tooBig;
        if (ReadRootFile(PreviousFile(which), &text, &tooBig)) {
            Root older{};
            ParseDamage damage{};
            ParseRoot(text, &older, &damage);
            root->previous = std::move(older.keys);
        }
    }
    return root->previous;
}

// Adds the values of the previous generation that root lacks; returns how many.
static int TakeMissingValues(PlatRegRoot which) {
    Root* root = &s_roots[which];
    int taken = 0;
    for (Key& k : PreviousKeys(which)) {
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

// How many single-character edits make b out of a, ASCII case aside (a damaged key line
// against a key's path).
static size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            bool same = Lower(char16_t(uint8_t(a[i - 1]))) == Lower(char16_t(uint8_t(b[j - 1])));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Whether a damaged key line could have named path: a few characters changed, lost or cut.
static bool CouldHaveNamed(const std::string& header, const std::u16string& path) {
    char narrow[2048];
    PlatUtf16To8(narrow, sizeof narrow, path.c_str());
    std::string p = narrow;
    return EditDistance(header, p) <= 2 + p.size() / 8;
}

// Gives key the orphans that could have been its values (its own values win).
static void AdoptOrphans(Root* root, Key* key) {
    for (size_t i = 0; i < root->orphans.size();) {
        Orphans& o = root->orphans[i];
        if (!CouldHaveNamed(o.header, key->path)) {
            ++i;
            continue;
        }
        for (Value& v : o.values)
            if (!FindValue(key, v.name.c_str())) key->values.push_back(v);
        root->orphans.erase(root->orphans.begin() + long(i));
    }
}

static std::string Serialise(PlatRegRoot which);
static bool ReplaceRootFile(PlatRegRoot which, const std::string& text, unsigned flags);

// One sentence of the report, its %s and %d filled in.
static std::string Sentence(bool shown, const char* english, ...) {
    char16_t wide[4096];
    va_list args;
    va_start(args, english);
    PlatFormat16V(wide, 4096, shown ? PlatTranslate(english) : english, args);
    va_end(args);
    char text[3 * 4096];
    PlatUtf16To8(text, sizeof text, wide);
    return text;
}

// A path as the box shows it, which has less room than the log: the home folder written "~"
// for the file itself, and only the names of the copies beside it.
static std::string BoxPath(const std::string& path, bool beside) {
    if (beside) return path.substr(path.rfind('/') + 1);
    const char* home = PlatHostEnvironment("HOME");
    size_t n = home ? std::strlen(home) : 0;
    if (n > 1 && path.compare(0, n, home) == 0 && path.size() > n && path[n] == '/')
        return "~" + path.substr(n);
    return path;
}

// The report of a damaged file: in English for the log, or as the shown language has it for
// the box.
static std::string DamageText(const DamageReport& d, bool shown) {
    std::string file = shown ? BoxPath(d.path, false) : d.path;
    std::string previous = shown ? BoxPath(d.previous, true) : d.previous;
    std::string keptAt = shown ? BoxPath(d.keptAt, true) : d.keptAt;
    std::string text =
        d.tooBig ? Sentence(shown,
                            PlatTranslatable("The settings file %s is larger than %d KiB and was "
                                             "not read."),
                            file.c_str(), int(ROOT_FILE_LIMIT / 1024))
        : d.badLines == 0
            ? Sentence(shown, PlatTranslatable("The settings file %s is empty."), file.c_str())
            : Sentence(shown,
                       PlatTranslatable("The settings file %s is damaged: %d line(s) could not be "
                                        "read (the first is line %d)."),
                       file.c_str(), d.badLines, d.firstBad);
    text += " " + Sentence(shown,
                           PlatTranslatable("%d value(s) were taken from its previous copy %s, "
                                            "which may be older (the newest high scores or "
                                            "options may be missing); any others missing went "
                                            "back to their defaults."),
                           d.recovered, previous.c_str());
    if (!d.keptAt.empty())
        text += " " + Sentence(shown, PlatTranslatable("The file as it was is kept as %s."),
                               keptAt.c_str());
    return text;
}

// A damaged file: its values that could be read stay, the previous generation fills in what
// is missing, the file as it was is kept aside, and the file is written again at once, so the
// damage is told once and never written back.
static void RepairRoot(PlatRegRoot which, const ParseDamage& damage, bool tooBig) {
    Root* root = &s_roots[which];
    std::string path = RootFile(which), previous = PreviousFile(which);
    char keptAt[4096] = "";
    // A file too large to read is moved aside whole, never copied.
    bool kept = !PlatDemoRun() && PlatHostSetAside(path.c_str(), !tooBig, keptAt, sizeof keptAt);
    root->damaged = true;
    for (Key& k : root->keys)
        AdoptOrphans(root, &k);
    for (const Key& k : PreviousKeys(which))
        if (!root->orphans.empty() && !FindKey(root, k.path)) {
            root->keys.push_back(Key{k.path, {}, false});
            AdoptOrphans(root, &root->keys.back());
            if (root->keys.back().values.empty()) root->keys.pop_back();
        }
    DamageReport& d = s_damageReport;
    d = DamageReport{};
    d.pending = true;
    d.tooBig = tooBig;
    d.badLines = damage.badLines;
    d.firstBad = damage.firstBad;
    d.recovered = TakeMissingValues(which);
    d.path = path;
    d.previous = previous;
    if (kept) d.keptAt = keptAt;
    PlatReportProblem("%s", DamageText(d, false).c_str());
    std::string repaired = Serialise(which);
    if (!PlatDemoRun() && ReplaceRootFile(which, repaired, PLAT_HOST_DURABLE)) {
        root->damaged = false;
        root->written = repaired;
    }
}

static Root* LoadRoot(PlatRegRoot which) {
    Root* root = &s_roots[which];
    if (root->loaded) return root;
    root->loaded = true;
    std::string text;
    bool tooBig = false;
    // A file that is not there was removed: nothing is brought back from the previous one.
    if (ReadRootFile(RootFile(which), &text, &tooBig) || tooBig) {
        ParseDamage damage{};
        ParseRoot(text, root, &damage);
        if (tooBig || text.empty() || damage.badLines > 0)
            RepairRoot(which, damage, tooBig);
        else
            root->written = text; // what is on the disk: a store of the same is no change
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
    if (!FindKey(r, p) && !r->orphans.empty()) {
        // Values whose key line was damaged, and that no key took in when the file was read.
        r->keys.push_back(Key{p, {}, false});
        AdoptOrphans(r, &r->keys.back());
        if (r->keys.back().values.empty())
            r->keys.pop_back();
        else
            dirty = true;
    }
    if (!FindKey(r, p)) {
        if (!create) return PLAT_REG_NOT_FOUND;
        r->keys.push_back(Key{p, {}, false});
        dirty = true;
    }
    *key = new PlatKeyRec{root, p, dirty};
    return PLAT_REG_OK;
}

static Value* FindIn(std::vector<Value>& values, const char16_t* name) {
    std::u16string n = name ? name : u"";
    for (Value& v : values)
        if (SameName(v.name, n)) return &v;
    return nullptr;
}

static Value* FindValue(Key* k, const char16_t* name) {
    return FindIn(k->values, name);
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

static bool ReplaceRootFile(PlatRegRoot which, const std::string& text, unsigned flags) {
    std::string path = RootFile(which);
    bool ok = PlatHostMakeFolders(PlatConfigFolder()) &&
              PlatHostReplaceFile(path.c_str(), text.data(), text.size(), flags);
    PlatNoteWrite(path.c_str(), ok);
    return ok;
}

// Replaces the root's file with what it holds now; PLAT_REG_ERROR leaves the old file.
static int WriteRoot(PlatRegRoot which, const std::string& text, bool durable) {
    std::string path = RootFile(which);
#if defined(PAVONIX_TEST_HOOKS)
    if (PlatTestFailing(PLAT_FAIL_REGISTRY_WRITE)) {
        PlatNoteWrite(path.c_str(), false, "No space left on device (a failure made by a test)");
        return PLAT_REG_ERROR;
    }
#endif
    // A demo keeps its settings to itself.
    bool ok = PlatDemoRun();
    // The file replaced becomes the previous generation, unless it holds damage: then the one
    // before it stays.
    unsigned flags = 0;
    if (durable) flags |= PLAT_HOST_DURABLE;
    if (!s_roots[which].damaged) flags |= PLAT_HOST_KEEP_PREVIOUS;
    if (!ok) ok = ReplaceRootFile(which, text, flags);
    if (ok) {
        s_roots[which].damaged = false;
        s_roots[which].written = text;
    }
    return ok ? PLAT_REG_OK : PLAT_REG_ERROR;
}

int PlatRegCloseKey(PlatKey key) {
    if (!key) return PLAT_REG_ERROR;
    int status = PLAT_REG_OK;
    if (key->dirty) {
        if (s_deferWrites)
            s_roots[key->root].pending = true;
        else
            status = WriteRoot(key->root, Serialise(key->root), true);
    }
    delete key;
    return status;
}

void PlatRegDeferWrites(bool defer) {
    s_deferWrites = defer;
}

int PlatRegFlush(bool durable) {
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
        if (WriteRoot(PlatRegRoot(which), text, durable) == PLAT_REG_OK)
            s_roots[which].pending = false;
        else
            status = PLAT_REG_ERROR;
    }
    return status;
}

bool PlatRegTakeDamageReport(char16_t* text, int cap) {
    if (!s_damageReport.pending) return false;
    if (text && cap > 0) PlatUtf8To16(text, size_t(cap), DamageText(s_damageReport, true).c_str());
    s_damageReport = DamageReport{};
    return true;
}

int PlatRegQueryPreviousValue(PlatRegRoot root, const char16_t* path, const char16_t* name,
                              void* data, uint32_t* size) {
    if (!size) return PLAT_REG_ERROR;
    Key* k = nullptr;
    std::u16string p = NormalisePath(path);
    for (Key& older : PreviousKeys(root))
        if (SameName(older.path, p)) k = &older;
    Value* v = k ? FindValue(k, name) : nullptr;
    if (!v) return PLAT_REG_NOT_FOUND;
    uint32_t have = *size;
    *size = uint32_t(v->data.size());
    if (!data) return PLAT_REG_OK;
    if (have < v->data.size()) return PLAT_REG_MORE_DATA;
    if (!v->data.empty()) std::memcpy(data, v->data.data(), v->data.size());
    return PLAT_REG_OK;
}

bool PlatRegSetFileAside(PlatRegRoot root, char16_t* keptAt, int cap) {
    LoadRoot(root);
    char kept[4096];
    if (PlatDemoRun() || !PlatHostSetAside(RootFile(root).c_str(), true, kept, sizeof kept))
        return false;
    // Until it is written again, the file holds the damage: the previous generation stays.
    s_roots[root].damaged = true;
    if (keptAt && cap > 0) PlatUtf8To16(keptAt, size_t(cap), kept);
    return true;
}

void PlatResetRegistry(void) {
    s_roots[0] = Root{};
    s_roots[1] = Root{};
    s_deferWrites = false;
    s_damageReport = DamageReport{};
}
