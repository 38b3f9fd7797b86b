// Compiling the resources in another language: the script compiled twice, as the program
// has it and as the language shows it, and only what differs kept for the language's table.
#include "platform/plat_resources.h"
#include "tools/rescomp/rescomp.h"

bool CompileLanguage(const std::string& script, const std::string& catalog,
                     const std::string& messages, ResourceSet* set, std::string* error) {
    // The program's own texts; its pictures need no compiling, as the language's table holds
    // only the pictures it has its own copies of.
    ResourceSet english;
    english.defines = set->defines;
    english.skipPictures = true;
    if (!CompileScript(script, &english, error)) return false;
    if (!ReadCatalog(catalog, &set->translations, error)) return false;
    if (!CompileScript(script, set, error)) return false;
    KeepDifferences(set, english);
    if (messages.empty()) return true;
    Catalog own;
    return ReadCatalog(messages, &own, error) &&
           AddResource(set, PLAT_RT_CATALOG, 1, CatalogResource(own), error);
}
