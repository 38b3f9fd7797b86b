// rescomp: compiles the resource script and the files it names into the program's resource
// table.
//
//   rescomp --output FILE.cpp [--ids [PREFIX=]FILE.h]... SCRIPT
//                               write the generated table, and the headers of the script's
//                               names: each the names that begin with its PREFIX (none: all),
//                               every name in one of them (QV_ the framework's, APP_ the game's)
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
    std::fprintf(stderr, "usage: rescomp [--define NAME=VALUE]... (--output FILE.cpp [--ids "
                         "[PREFIX=]FILE.h]... | --dump) SCRIPT\n");
    return 2;
}

int main(int argc, char** argv) {
    std::string output, script;
    std::vector<std::pair<std::string, std::string>> ids; // prefix, header
    bool dump = false;
    ResourceSet set;
    for (int i = 1; i < argc; ++i) {
        const char* eq = i + 1 < argc ? std::strchr(argv[i + 1], '=') : nullptr;
        if (!std::strcmp(argv[i], "--output") && i + 1 < argc)
            output = argv[++i];
        else if (!std::strcmp(argv[i], "--ids") && i + 1 < argc)
            ids.push_back(IdsHeader(argv[++i]));
        else if (!std::strcmp(argv[i], "--define") && eq && eq != argv[i + 1]) {
            set.defines[std::string(argv[i + 1], size_t(eq - argv[i + 1]))] = eq + 1;
            ++i;
        } else if (!std::strcmp(argv[i], "--dump"))
            dump = true;
        else if (argv[i][0] == '-')
            return Usage();
        else if (script.empty())
            script = argv[i];
        else
            return Usage();
    }
    if (script.empty() || (output.empty() && !dump) || (!ids.empty() && output.empty()))
        return Usage();

    std::string error;
    if (!CompileScript(script, &set, &error)) {
        std::fprintf(stderr, "rescomp: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& note : set.notes)
        std::fprintf(stderr, "rescomp: note: %s\n", note.c_str());
    if (dump) DumpResources(set, stdout);
    if (set.pictures > 0) {
        std::printf("rescomp: %d compressed pictures: %llu bytes expanded, %llu compressed\n",
                    set.pictures, (unsigned long long)set.expandedBytes,
                    (unsigned long long)set.compressedBytes);
    }
    bool written = output.empty() || WriteResourceTable(set, output, &error);
    if (written && !ids.empty()) written = EveryNameHasAHeader(set, ids, &error);
    for (size_t i = 0; written && i < ids.size(); ++i)
        written = WriteIdsHeader(set, ids[i].second, ids[i].first, &error);
    if (!written) {
        std::fprintf(stderr, "rescomp: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
