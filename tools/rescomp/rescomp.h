// The resource compiler's model: the resources collected from the script, and the parser's
// services for statement handlers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/rescomp/catalog.h"

struct Resource {
    uint32_t type; // PLAT_RT_* of platform/plat_resources.h
    int32_t id;
    std::vector<uint8_t> data;
};

struct ResourceSet {
    std::vector<Resource> resources;
    // Which blob set holds each blob id, so that no id is given twice.
    std::map<int, int32_t> blobOwner;
    // Totals over the compressed pictures.
    int pictures = 0;
    uint64_t expandedBytes = 0;
    uint64_t compressedBytes = 0;
    // Remarks for the build log (e.g. resources left out on purpose).
    std::vector<std::string> notes;
    // What "@NAME@" in the script stands for (rescomp --define NAME=VALUE): values the build
    // knows, such as the version, written once there.
    std::map<std::string, std::string> defines;
    // The script's names for its ids, in the order they are given: the generated ids header.
    std::vector<std::pair<std::string, long>> names;
    // Compiling in another language (rescomp --language): its code and catalog. A picture
    // the language has its own copy of lies in a folder named after the language beside the
    // one the script names ("art/de/title.png" for "art/title.png"); only those pictures are
    // compiled then, the others being the same in every language.
    std::string language;
    Catalog translations;
    // Leaves out every picture (a run that only compares or collects texts).
    bool skipPictures = false;
    // Where the texts for translators are collected (rescomp --template); null: nowhere.
    std::vector<TemplateEntry>* templateEntries = nullptr;
};

// Adds a resource; a second resource of the same type and id is an error.
bool AddResource(ResourceSet* set, uint32_t type, int32_t id, std::vector<uint8_t> data,
                 std::string* error);

// The script is read line by line; a statement handler gets the tokens of its first line
// and may take further lines (for blocks ending in "end").
struct Token {
    std::string text;    // for strings: the decoded UTF-8 text, "@NAME@" replaced
    std::u16string wide; // for strings: the decoded 16-bit text, "@NAME@" replaced
    bool quoted;
    std::string raw = {}; // for strings: the decoded UTF-8 text as written, "@NAME@" kept
};

struct ScriptReader {
    std::string path;
    std::string dir; // folder of the script, for the files it names
    std::vector<std::string> lines;
    size_t next;               // index of the next line to read
    int lineNumber;            // line number (1-based) of the line last read
    int statementLine;         // line number of the statement being compiled ...
    std::string statementName; // ... and the name it gives
    // What "@NAME@" in quoted strings stands for (rescomp --define NAME=VALUE).
    const std::map<std::string, std::string>* defines;
};

// Reads the next non-empty, non-comment line into tokens; false at the end of the script.
bool ReadStatement(ScriptReader* reader, std::vector<Token>* tokens, std::string* error);
// Reports an error at the line last read: "file:line: message".
std::string ScriptError(const ScriptReader* reader, const std::string& message);
// Parses a whole number token (decimal, or hexadecimal with 0x).
bool ParseNumber(const Token& token, long* value);
// Parses "WxH" (both from 1 to 4096).
bool ParseSize(const Token& token, int* width, int* height);
// Parses "N" or "N-M" (N <= M, both from 0 to 65535).
bool ParseRange(const Token& token, long* first, long* last);
// Parses tokens[index] as a resource id from 0 to 65535; the error names the statement.
bool ParseId(const std::vector<Token>& tokens, size_t index, long* id, std::string* error);
// True when the token is an unquoted word that begins with a letter or '_' (a name, not a
// number).
bool IsNameToken(const Token& token);
// Gives a name to a value. Names are capitals, digits and '_', beginning with a capital, and
// each is given once in the whole script.
bool DefineName(ResourceSet* set, const std::string& name, long value, std::string* error);
// The value of a name given earlier in the script.
bool FindName(const ResourceSet& set, const std::string& name, long* value);
// Where a script defines an id: "[NAME] NUMBER" at tokens[*at], the number from low to 65535;
// *at moves past what was read. A name is given to the number.
bool ParseNamedId(ResourceSet* set, const std::vector<Token>& tokens, size_t* at, long low,
                  long* id, std::string* error);
// Where a script refers to an id: a number from 0 to 65535 or a name given earlier.
bool ParseIdReference(const ResourceSet& set, const Token& token, long* id, std::string* error);
// A file named by the script, relative to the script's folder.
std::string ScriptFile(const ScriptReader* reader, const std::string& name);
// The same file or folder as the language being compiled has it: its own copy in a folder
// named after the language beside it ("art/de/title.png"), or "" when it has none.
std::string LanguageFile(const ScriptReader* reader, const ResourceSet& set,
                         const std::string& name);
// A text the player sees, given as a quoted token: its translation in the language being
// compiled (the text itself when there is none), with "@NAME@" replaced. The text is also
// listed for translators, with what the script's comments above the statement say and the
// note; an empty context leaves it with the other uses of the same words.
std::u16string ShownText(ScriptReader* reader, ResourceSet* set, const Token& token,
                         const std::string& note, const std::string& context = "");
// True when the token is the unquoted word.
inline bool IsWord(const Token& token, const char* word) {
    return !token.quoted && token.text == word;
}

typedef bool (*StatementHandler)(ScriptReader* reader, const std::vector<Token>& tokens,
                                 ResourceSet* set, std::string* error);
struct StatementKind {
    const char* keyword;
    StatementHandler handler;
};
// The statements the compiler understands (statements.cpp).
extern const StatementKind g_statementKinds[];
// Handlers kept with the formats they write.
bool DialogStatement(ScriptReader*, const std::vector<Token>&, ResourceSet*, std::string*);
bool MenuStatement(ScriptReader*, const std::vector<Token>&, ResourceSet*, std::string*);
bool MenuBarStatement(ScriptReader*, const std::vector<Token>&, ResourceSet*, std::string*);
bool BlobSetStatement(ScriptReader*, const std::vector<Token>&, ResourceSet*, std::string*);
bool PlaneStatement(ScriptReader*, const std::vector<Token>&, ResourceSet*, std::string*);
bool BitmapStatement(ScriptReader*, const std::vector<Token>&, ResourceSet*, std::string*);
bool IconStatement(ScriptReader*, const std::vector<Token>&, ResourceSet*, std::string*);
bool WavesStatement(ScriptReader*, const std::vector<Token>&, ResourceSet*, std::string*);

bool CompileScript(const std::string& path, ResourceSet* set, std::string* error);
// Compiles the script in set->language, its texts from the catalog (a .mo file): only the
// resources that differ from the program's own are kept, and the catalog of the program's
// messages (messages, a .mo file; none when empty) is added.
bool CompileLanguage(const std::string& script, const std::string& catalog,
                     const std::string& messages, ResourceSet* set, std::string* error);
bool WriteResourceTable(const ResourceSet& set, const std::string& path, std::string* error);
// Writes a language's table: its resources and the PlatLanguage g_pavonixLanguage_CODE that
// names them.
bool WriteLanguageTable(const ResourceSet& set, const std::string& path, std::string* error);
// Leaves in set only the resources that are not in english as they are there.
void KeepDifferences(ResourceSet* set, const ResourceSet& english);
// Writes the C++ header of the script's names that begin with prefix (empty: all of them): one
// enumerator per name.
bool WriteIdsHeader(const ResourceSet& set, const std::string& path, const std::string& prefix,
                    std::string* error);
// Lists every resource (type, id, size), and the blobs of each blob set and the size of each
// PLN image.
void DumpResources(const ResourceSet& set, FILE* out);

// Little-endian byte helpers for writers.
inline void PutU8(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(uint8_t(v));
}
inline void PutU16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}
inline void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
inline void PutText(std::vector<uint8_t>* out, const std::u16string& s) {
    PutU16(out, uint32_t(s.size()));
    for (char16_t c : s)
        PutU16(out, c);
}
