// Translations: the texts of the script for translators (the template, a gettext .pot file),
// their translations read back from a compiled catalog (a gettext .mo file), and the catalog
// of the program's own messages as the platform reads it (platform/resource_formats.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The original text (with its context and a 0x04 byte before it, as gettext keeps it) to the
// translated one, both UTF-8. Texts left untranslated are not in it.
typedef std::map<std::string, std::string> Catalog;

// Reads a compiled catalog; every offset is checked against the file's size.
bool ReadCatalog(const std::string& path, Catalog* catalog, std::string* error);
bool ReadCatalogBytes(const std::vector<uint8_t>& bytes, Catalog* catalog, std::string* error);

// The PLAT_RT_CATALOG resource of the catalog's translated texts, each found by its original
// (with its context, as the catalog keeps it).
std::vector<uint8_t> CatalogResource(const Catalog& catalog);

// A text of the script as the template lists it: where it is, what the script's comments say
// about it, and the context that tells apart two uses of the same words.
struct TemplateEntry {
    std::string context;
    std::string text;
    std::vector<std::string> comments;
    std::vector<std::string> references; // "resources/pavonix.rc:58"
};

// Adds a text to the list, or its reference and comments to the entry already there.
void AddTemplateEntry(std::vector<TemplateEntry>* entries, const TemplateEntry& entry);
// The template of the entries, in their order, as xgettext writes one.
std::string TemplateText(const std::vector<TemplateEntry>& entries);
// A text as a quoted .po string, split after its line feeds.
std::string PoQuoted(const std::string& text, const char* keyword);

// UTF-8 to 16-bit text; a character beyond 16 bits, or a malformed byte, becomes U+FFFD.
std::u16string Utf8To16(const std::string& s);
