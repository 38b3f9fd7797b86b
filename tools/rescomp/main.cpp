// rescomp: compiles the resource script and the files it names into the program's resource
// table.
//
//   rescomp --output FILE.cpp [--ids [PREFIX=]FILE.h]... SCRIPT
//                               write the generated table, and the headers of the script's
//                               names: each the names that begin with its PREFIX (none: all),
//                               every name in one of them (QV_ the framework's, APP_ the game's)
//   rescomp --language CODE --catalog FILE.mo [--messages FILE.mo] --output FILE.cpp SCRIPT
//                               write the table of a language: the resources that differ in
//                               it (texts from the catalog, pictures from the language's
//                               folders), and the catalog of the program's own messages
//   rescomp --template FILE.pot SCRIPT
//                               list the texts for translators
//   rescomp --dump SCRIPT       list every resource
//   --define NAME=VALUE         "@NAME@" in the script stands for VALUE
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tools/rescomp/rescomp.h"

// "PREFIX=FILE.h" or "FILE.h" (every name).
static std::pair<std::string, std::string> IdsHeader(const char* arg) {
    const char* eq = std::strchr(arg, '=');
    if (!eq) return {"", arg};
    return {std::string(arg, size_t(eq - arg)), eq + 1};
}

// A name that none of the headers takes would be lost to the program.
static bool EveryNameHasAHeader(const ResourceSet& set,
                                const std::vector<std::pair<std::string, std::string>>& ids,
                                std::string* error) {
    for (const auto& n : set.names) {
        bool taken = false;
        for (const auto& header : ids)
            taken = taken || n.first.compare(0, header.first.size(), header.first) == 0;
        if (!taken) {
            *error = n.first + " begins with none of the ids headers' prefixes";
            return false;
        }
    }
    return true;
}

static int Usage() {
    std::fprintf(stderr,
                 "usage: rescomp [--define NAME=VALUE]... (--output FILE.cpp [--ids "
                 "[PREFIX=]FILE.h]... | --language CODE --catalog FILE.mo [--messages FILE.mo] "
                 "--output FILE.cpp | --template FILE.pot | --dump) SCRIPT\n");
    return 2;
}

struct Arguments {
    std::string output, script, templateFile, language, catalog, messages;
    std::vector<std::pair<std::string, std::string>> ids; // prefix, header
    bool dump = false;
};

// A language code names folders and a C++ symbol: "de", "pt_BR".
static bool GoodLanguageCode(const std::string& code) {
    if (code.empty() || code.size() > 16) return false;
    for (char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
    return true;
}

static bool ParseArguments(int argc, char** argv, Arguments* a, ResourceSet* set) {
    for (int i = 1; i < argc; ++i) {
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const char* eq = value ? std::strchr(value, '=') : nullptr;
        std::string* target = !std::strcmp(argv[i], "--output")     ? &a->output
                              : !std::strcmp(argv[i], "--template") ? &a->templateFile
                              : !std::strcmp(argv[i], "--language") ? &a->language
                              : !std::strcmp(argv[i], "--catalog")  ? &a->catalog
                              : !std::strcmp(argv[i], "--messages") ? &a->messages
                                                                    : nullptr;
        if (target && value) {
            *target = value;
            ++i;
        } else if (!std::strcmp(argv[i], "--ids") && value) {
            a->ids.push_back(IdsHeader(value));
            ++i;
        } else if (!std::strcmp(argv[i], "--define") && eq && eq != value) {
            set->defines[std::string(value, size_t(eq - value))] = eq + 1;
            ++i;
        } else if (!std::strcmp(argv[i], "--dump")) {
            a->dump = true;
        } else if (argv[i][0] == '-' || !a->script.empty()) {
            return false;
        } else {
            a->script = argv[i];
        }
    }
    bool listing = !a->templateFile.empty();
    if (a->script.empty() || (a->output.empty() && !a->dump && !listing) ||
        (listing && (!a->output.empty() || a->dump)) || (!a->ids.empty() && a->output.empty()))
        return false;
    bool language = !a->language.empty();
    if (language != !a->catalog.empty() || (!a->messages.empty() && !language)) return false;
    if (language && (a->output.empty() || !a->ids.empty() || !GoodLanguageCode(a->language)))
        return false;
    return true;
}

static int Fail(const std::string& error) {
    std::fprintf(stderr, "rescomp: %s\n", error.c_str());
    return 1;
}

static int WriteLanguage(const Arguments& a, ResourceSet* set) {
    std::string error;
    set->language = a.language;
    if (!CompileLanguage(a.script, a.catalog, a.messages, set, &error) ||
        !WriteLanguageTable(*set, a.output, &error))
        return Fail(error);
    return 0;
}

int main(int argc, char** argv) {
    Arguments a;
    ResourceSet set;
    if (!ParseArguments(argc, argv, &a, &set)) return Usage();
    if (!a.language.empty()) return WriteLanguage(a, &set);

    std::string error;
    std::vector<TemplateEntry> texts;
    if (!a.templateFile.empty()) {
        set.skipPictures = true;
        set.templateEntries = &texts;
    }
    if (!CompileScript(a.script, &set, &error)) return Fail(error);
    for (const std::string& note : set.notes)
        std::fprintf(stderr, "rescomp: note: %s\n", note.c_str());
    if (!a.templateFile.empty()) {
        FILE* f = std::fopen(a.templateFile.c_str(), "wb");
        std::string text = TemplateText(texts);
        bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (f && std::fclose(f) != 0) ok = false;
        return ok ? 0 : Fail(a.templateFile + ": cannot be written");
    }
    if (a.dump) DumpResources(set, stdout);
    if (set.pictures > 0) {
        std::printf("rescomp: %d compressed pictures: %llu bytes expanded, %llu compressed\n",
                    set.pictures, (unsigned long long)set.expandedBytes,
                    (unsigned long long)set.compressedBytes);
    }
    bool written = a.output.empty() || WriteResourceTable(set, a.output, &error);
    if (written && !a.ids.empty()) written = EveryNameHasAHeader(set, a.ids, &error);
    for (size_t i = 0; written && i < a.ids.size(); ++i)
        written = WriteIdsHeader(set, a.ids[i].second, a.ids[i].first, &error);
    return written ? 0 : Fail(error);
}
