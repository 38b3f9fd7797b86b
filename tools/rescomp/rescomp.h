// The resource compiler's model: the resources collected from the script, and the parser's
// services for statement handlers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Resource {
    uint32_t type; // PLAT_RT_* of platform/plat_resources.h
    int32_t id;
    std::vector<uint8_t> data;
};

struct ResourceSet {
    std::vector<Resource> resources;
};

// Adds a resource; a second resource of the same type and id is an error.
bool AddResource(ResourceSet* set, uint32_t type, int32_t id, std::vector<uint8_t> data,
                 std::string* error);

// The script is read line by line; a statement handler gets the tokens of its first line
// and may take further lines (for blocks ending in "end").
struct Token {
    std::string text;    // for strings: the decoded UTF-8 text
    std::u16string wide; // for strings: the decoded 16-bit text
    bool quoted;
};

struct ScriptReader {
    std::string path;
    std::string dir; // folder of the script, for the files it names
    std::vector<std::string> lines;
    size_t next; // index of the next line to read
    int lineNumber; // line number (1-based) of the line last read
};

// Reads the next non-empty, non-comment line into tokens; false at the end of the script.
bool ReadStatement(ScriptReader* reader, std::vector<Token>* tokens, std::string* error);
// Reports an error at the line last read: "file:line: message".
std::string ScriptError(const ScriptReader* reader, const std::string& message);
// Parses a whole number token (decimal, or hexadecimal with 0x).
bool ParseNumber(const Token& token, long* value);

typedef bool (*StatementHandler)(ScriptReader* reader, const std::vector<Token>& tokens,
                                 ResourceSet* set, std::string* error);
struct StatementKind {
    const char* keyword;
    StatementHandler handler;
};
// The statements the compiler understands (statements.cpp).
extern const StatementKind g_statementKinds[];

bool CompileScript(const std::string& path, ResourceSet* set, std::string* error);
bool WriteResourceTable(const ResourceSet& set, const std::string& path, std::string* error);
void DumpResources(const ResourceSet& set);

// Little-endian byte helpers for writers.
inline void PutU8(std::vector<uint8_t>* out, uint32_t v) { out->push_back(uint8_t(v)); }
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
    for (char16_t c : s) PutU16(out, c);
}
