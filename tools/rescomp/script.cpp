// Reading the resource script: lines, tokens, quoted strings with escapes.
#include "tools/rescomp/rescomp.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void AppendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | (cp >> 6)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xE0 | (cp >> 12)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at s[*i]; advances *i. Malformed bytes give 0xFFFD.
uint32_t NextUtf8(const std::string& s, size_t* i) {
    unsigned char c = (unsigned char)s[*i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The last byte of the sequence has to lie inside s, so a sequence cut off by the end of the
    // line counts as malformed. One byte is skipped then, which keeps the caller's loop moving.
    if (extra < 0 || *i + size_t(extra) >= s.size()) {
        ++*i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for one further byte, 0x0F for two,
    // 0x07 for three.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | ((unsigned char)s[*i + size_t(k)] & 0x3F);
    *i += size_t(extra) + 1;
    // ReadQuoted stores each character as a single char16_t, so a character that would need a
    // surrogate pair is replaced.
    return cp > 0xFFFF ? 0xFFFD : cp;
}

// Returns -1 for a character that is no hex digit; ReadQuoted uses the same value for the end of
// the line.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted string starting at line[*i] (the opening quote). Escapes: \n \t \\ \" \xHH \uHHHH.
bool ReadQuoted(const std::string& line, size_t* i, Token* token, std::string* error) {
    ++*i;
    while (*i < line.size() && line[*i] != '"') {
        uint32_t cp;
        if (line[*i] == '\\') {
            if (*i + 1 >= line.size()) break;
            char e = line[*i + 1];
            *i += 2;
            if (e == 'n')
                cp = '\n';
            else if (e == 't')
                cp = '\t';
            else if (e == '\\' || e == '"')
                cp = uint32_t(e);
            else if (e == 'x' || e == 'u') {
                int digits = e == 'x' ? 2 : 4;
                cp = 0;
                for (int k = 0; k < digits; ++k) {
                    int h = *i < line.size() ? HexValue(line[*i]) : -1;
                    if (h < 0) {
                        *error = std::string("bad \\") + e + " escape";
                        return false;
                    }
                    cp = cp * 16 + uint32_t(h);
                    ++*i;
                }
            } else {
                *error = std::string("unknown escape \\") + e;
                return false;
            }
        } else {
            cp = NextUtf8(line, i);
        }
        // Both forms grow together, one character at a time. An \x escape names a character and
        // not a raw byte: \xE9 adds two bytes to text but one unit to wide.
        AppendUtf8(&token->text, cp);
        token->wide.push_back(char16_t(cp));
    }
    if (*i >= line.size()) {
        *error = "string not closed";
        return false;
    }
    ++*i;
    token->quoted = true;
    return true;
}

// Replaces every "@NAME@" of the defines in text.
std::string Substitute(const std::map<std::string, std::string>* defines, std::string text) {
    if (!defines) return text;
    // The defines are taken in the order of their names, so a value that itself contains "@NAME@"
    // is replaced further only when that name sorts later. A name without a define stays in the
    // text as written.
    for (const auto& define : *defines) {
        const std::string name = "@" + define.first + "@";
        // The search goes on behind the inserted value. Otherwise a define whose value contains
        // its own "@NAME@" would be replaced without end.
        for (size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + define.second.size()))
            text.replace(at, name.size(), define.second);
    }
    return text;
}

// Splits one line into words and quoted strings. A '#' outside quotes ends the line, and a quote
// also ends a word, so a"b" gives two tokens. A blank or comment line leaves tokens empty, which
// ReadStatement takes as a line to skip.
bool Tokenise(const std::string& line, const std::map<std::string, std::string>* defines,
              std::vector<Token>* tokens, std::string* error) {
    tokens->clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{};
            if (!ReadQuoted(line, &i, &t, error)) return false;
            // The text as written stays for translators, who translate it before the values
            // the build knows go in.
            t.raw = t.text;
            t.text = Substitute(defines, t.text);
            // ReadQuoted has already filled wide; it has to be made again only when a define
            // changed the text.
            if (t.text != t.raw) t.wide = Utf8To16(t.text);
            tokens->push_back(t);
        } else {
            Token t{};
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '"' && line[i] != '#')
                t.text.push_back(line[i++]);
            // Unquoted words are widened byte by byte, without UTF-8 decoding. Their raw stays
            // empty, which is why ShownText looks at quoted before choosing its source.
            for (char ch : t.text)
                t.wide.push_back(char16_t((unsigned char)ch));
            tokens->push_back(t);
        }
    }
    return true;
}

} // namespace

// Gives the statement's name to the id it made; a range "FIRST-LAST" gives NAME to the first id
// and NAME_LAST to the last one, whether or not the files were there.
static bool NameStatement(ResourceSet* set, const std::vector<Token>& tokens, size_t before,
                          const std::string& name, std::string* error) {
    long first, last;
    // The search starts at index 1 so that a leading minus sign does not make a range. "5-9" gives
    // NAME 5 and NAME_LAST 9. The statement's name has already been taken out of tokens, so the id
    // stands at index 1.
    if (tokens.size() > 1 && tokens[1].text.find('-', 1) != std::string::npos &&
        ParseRange(tokens[1], &first, &last)) {
        return DefineName(set, name, first, error) && DefineName(set, name + "_LAST", last, error);
    }
    // AddResource appends, so the entry at index before is the first one this statement's handler
    // made.
    if (set->resources.size() > before)
        return DefineName(set, name, set->resources[before].id, error);
    // The handler may succeed without adding a resource; the name then gets the id written in the
    // script, so that later references to it still work.
    return ParseId(tokens, 1, &first, error) && DefineName(set, name, first, error);
}

// False means either the end of the script or a bad line. A caller tells them apart by error,
// which has to be empty before the call, as CompileScript makes sure.
bool ReadStatement(ScriptReader* reader, std::vector<Token>* tokens, std::string* error) {
    while (reader->next < reader->lines.size()) {
        // Set before the line is split, so that ScriptError names this line if it is bad. next
        // counts from 0 and lineNumber from 1.
        reader->lineNumber = int(reader->next) + 1;
        const std::string& line = reader->lines[reader->next++];
        std::string message;
        if (!Tokenise(line, reader->defines, tokens, &message)) {
            *error = ScriptError(reader, message);
            return false;
        }
        if (!tokens->empty()) return true;
    }
    tokens->clear();
    return false;
}

std::string ScriptError(const ScriptReader* reader, const std::string& message) {
    std::ostringstream s;
    s << reader->path << ":" << reader->lineNumber << ": " << message;
    return s.str();
}

bool ParseNumber(const Token& token, long* value) {
    // The test for empty text is needed because strtol would stop at once on the terminating zero
    // and the check below would accept it as 0.
    if (token.quoted || token.text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(token.text.c_str(), &end, 0);
    // The whole token has to be used up: "12a" is refused. Ranges are left to the callers.
    if (*end != 0) return false;
    *value = v;
    return true;
}

bool ParseSize(const Token& token, int* width, int* height) {
    if (token.quoted) return false;
    // The first 'x' divides the token, so the width cannot be hexadecimal: "0x10x20" splits into
    // "0" and "10x20", and the second part is no number.
    size_t x = token.text.find('x');
    if (x == std::string::npos) return false;
    Token w{token.text.substr(0, x), {}, false, {}}, h{token.text.substr(x + 1), {}, false, {}};
    long wv, hv;
    if (!ParseNumber(w, &wv) || !ParseNumber(h, &hv)) return false;
    if (wv < 1 || hv < 1 || wv > 4096 || hv > 4096) return false;
    *width = int(wv);
    *height = int(hv);
    return true;
}

bool ParseRange(const Token& token, long* first, long* last) {
    if (token.quoted) return false;
    // Starting at index 1 leaves a leading minus sign with the first number, which the range check
    // at the end then refuses. Without a dash, substr takes the whole token and "7" gives 7 for
    // both ends.
    size_t dash = token.text.find('-', 1);
    Token a{token.text.substr(0, dash), {}, false, {}};
    if (!ParseNumber(a, first)) return false;
    *last = *first;
    if (dash != std::string::npos) {
        Token b{token.text.substr(dash + 1), {}, false, {}};
        if (!ParseNumber(b, last)) return false;
    }
    // first and last may already have been written when this fails, so callers must not use them
    // after false.
    return *first >= 0 && *first <= *last && *last <= 65535;
}

bool ParseId(const std::vector<Token>& tokens, size_t index, long* id, std::string* error) {
    // The length is tested first, so a missing token gives the same error as a bad one. The
    // message reads tokens[0], so tokens must not be empty.
    if (tokens.size() <= index || !ParseNumber(tokens[index], id) || *id < 0 || *id > 65535) {
        *error = "'" + tokens[0].text + "' needs a resource id from 0 to 65535";
        return false;
    }
    return true;
}

bool IsNameToken(const Token& token) {
    if (token.quoted || token.text.empty()) return false;
    char c = token.text[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool DefineName(ResourceSet* set, const std::string& name, long value, std::string* error) {
    bool wellFormed = !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
    for (char c : name)
        wellFormed = wellFormed && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!wellFormed) {
        *error =
            "bad name '" + name + "': names are capitals, digits and _, beginning with a capital";
        return false;
    }
    long old;
    // Statement names, their _LAST forms and names from ParseNamedId share one list, so a clash
    // between any of these is caught here.
    if (FindName(*set, name, &old)) {
        *error = "the name " + name + " is given twice";
        return false;
    }
    set->names.emplace_back(name, value);
    return true;
}

bool FindName(const ResourceSet& set, const std::string& name, long* value) {
    for (const auto& n : set.names) {
        if (n.first == name) {
            *value = n.second;
            return true;
        }
    }
    return false;
}

bool ParseNamedId(ResourceSet* set, const std::vector<Token>& tokens, size_t* at, long low,
                  long* id, std::string* error) {
    bool named = *at < tokens.size() && IsNameToken(tokens[*at]);
    // With "OK 1" at index 2, the name is at 2, the number at 3, and *at ends up as 4. Without a
    // name the number is at *at itself.
    size_t number = *at + (named ? 1 : 0);
    if (number >= tokens.size() || !ParseNumber(tokens[number], id) || *id < low || *id > 65535) {
        *error = "an id is [NAME] NUMBER, the number from " + std::to_string(low) + " to 65535";
        return false;
    }
    // The name is defined only once its number is known to be good, and *at moves only after both
    // have succeeded.
    if (named && !DefineName(set, tokens[*at].text, *id, error)) return false;
    *at = number + 1;
    return true;
}

bool ParseIdReference(const ResourceSet& set, const Token& token, long* id, std::string* error) {
    // A number cannot begin with a letter or '_', so the two forms never overlap. CompileScript
    // gives a statement its name after the handler has returned, so lines inside a block cannot
    // yet refer to that name.
    if (IsNameToken(token)) {
        if (FindName(set, token.text, id)) return true;
        *error = "unknown name '" + token.text + "' (names are given before they are used)";
        return false;
    }
    if (ParseNumber(token, id) && *id >= 0 && *id <= 65535) return true;
    *error = "'" + token.text + "' is neither an id from 0 to 65535 nor a name";
    return false;
}

std::string ScriptFile(const ScriptReader* reader, const std::string& name) {
    // An absolute path is used as it stands.
    if (!name.empty() && name[0] == '/') return name;
    return reader->dir + "/" + name;
}

std::string LanguageFile(const ScriptReader* reader, const ResourceSet& set,
                         const std::string& name) {
    if (set.language.empty()) return "";
    std::string path = ScriptFile(reader, name);
    // Slashes at the end of a folder's name have to go first, or the language folder would land
    // inside the folder instead of beside it.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t slash = path.find_last_of('/');
    // For "res/art/title.png" and "de" this joins "res/art/", "de" and "/title.png"; the second
    // substr keeps the slash.
    std::string own = slash == std::string::npos
                          ? set.language + "/" + path
                          : path.substr(0, slash + 1) + set.language + path.substr(slash);
    std::error_code ec;
    // With the error code, exists does not throw; a path that cannot be examined counts as having
    // no copy of its own.
    return std::filesystem::exists(own, ec) ? own : "";
}

// The comment lines right above the statement being compiled, without their "#".
static std::vector<std::string> CommentsAbove(const ScriptReader* reader) {
    std::vector<std::string> comments;
    for (int i = reader->statementLine - 2; i >= 0 && size_t(i) < reader->lines.size(); --i) {
        const std::string& line = reader->lines[size_t(i)];
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] != '#') break;
        size_t text = line.find_first_not_of(" \t", start + 1);
        // Inserting at the front restores the order of the script, as the lines are met from the
        // bottom up. A lone "#" becomes an empty comment.
        comments.insert(comments.begin(), text == std::string::npos ? "" : line.substr(text));
    }
    return comments;
}

std::u16string ShownText(ScriptReader* reader, ResourceSet* set, const Token& token,
                         const std::string& note, const std::string& context) {
    // The text with "@NAME@" still in it is the key for translators and for the catalog, so a new
    // value of a define does not lose the translation.
    const std::string& original = token.quoted ? token.raw : token.text;
    if (original.empty()) return std::u16string();
    if (set->templateEntries) {
        TemplateEntry entry{context, original, CommentsAbove(reader), {}};
        if (!note.empty()) entry.comments.push_back(note);
        // The reference is the line last read, which inside a block is further down than the
        // statement whose comments are collected.
        entry.references.push_back(reader->path + ":" + std::to_string(reader->lineNumber));
        AddTemplateEntry(set->templateEntries, entry);
    }
    // Gettext catalogs join context and text with the byte 4, so the key has to be built the same
    // way to be found.
    std::string key = context.empty() ? original : context + "\x04" + original;
    auto found = set->translations.find(key);
    // An entry with an empty translation counts as not translated and falls back to the original.
    const std::string& shown =
        found != set->translations.end() && !found->second.empty() ? found->second : original;
    // The defines go in after the lookup, so they also reach a translation that contains "@NAME@".
    return Utf8To16(Substitute(&set->defines, shown));
}

bool AddResource(ResourceSet* set, uint32_t type, int32_t id, std::vector<uint8_t> data,
                 std::string* error) {
    // Type and id are compared together; the same id may be used again under another type.
    for (const Resource& r : set->resources) {
        if (r.type == type && r.id == id) {
            *error = "resource " + std::to_string(id) + " is defined twice";
            return false;
        }
    }
    set->resources.push_back(Resource{type, id, std::move(data)});
    return true;
}

bool CompileScript(const std::string& path, ResourceSet* set, std::string* error) {
    // The result at the end is read from error, so text left from an earlier call would turn
    // success into failure.
    error->clear();
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    ScriptReader reader{};
    reader.path = path;
    size_t slash = path.find_last_of('/');
    reader.dir = slash == std::string::npos ? "." : path.substr(0, slash);
    reader.defines = &set->defines;
    for (std::string line; std::getline(in, line);)
        reader.lines.push_back(line);
    std::vector<Token> tokens;
    while (ReadStatement(&reader, &tokens, error)) {
        // The table ends with an entry whose keyword is null. A quoted first token matches no
        // keyword.
        const StatementKind* kind = g_statementKinds;
        while (kind->keyword && (tokens[0].quoted || tokens[0].text != kind->keyword))
            ++kind;
        if (!kind->keyword) {
            *error = ScriptError(&reader, "unknown statement '" + tokens[0].text + "'");
            return false;
        }
        // Every statement names what it makes: "KEYWORD NAME ..."; the handler reads the rest
        // as if the name were not there.
        if (tokens.size() < 2 || !IsNameToken(tokens[1])) {
            *error = ScriptError(&reader, "'" + tokens[0].text + "' needs a name before its id");
            return false;
        }
        std::string name = tokens[1].text;
        // "KEYWORD NAME 5 ..." becomes "KEYWORD 5 ...", so handlers and NameStatement find the id
        // at index 1. The name has been copied above, before its token goes.
        tokens.erase(tokens.begin() + 1);
        // A handler that reads a block moves lineNumber on, so the line of the statement is kept
        // for naming errors.
        int nameLine = reader.lineNumber;
        reader.statementLine = nameLine;
        reader.statementName = name;
        // Remembers where this statement's resources will begin, for NameStatement.
        size_t before = set->resources.size();
        std::string message;
        if (!kind->handler(&reader, tokens, set, &message)) {
            // Handlers that read further lines report errors with their own position.
            *error = message.find(reader.path + ":") == 0 ? message : ScriptError(&reader, message);
            return false;
        }
        if (!NameStatement(set, tokens, before, name, &message)) {
            // Points the error back at the line that holds the name, not at the last line of the
            // block.
            reader.lineNumber = nameLine;
            *error = ScriptError(&reader, message);
            return false;
        }
    }
    // The loop also ends when ReadStatement meets a bad line; error is not empty then.
    return error->empty();
}
