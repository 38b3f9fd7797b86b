// rescomp: compiles the resource script and the files it names into the program's resource
// table.
//
//   rescomp --output FILE.cpp [--ids FILE.h] SCRIPT   write the generated table (and the
//                                                     header of the script's names)
//   rescomp --dump SCRIPT                             list every resource
//   --define NAME=VALUE                               "@NAME@" in the script stands for VALUE
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/rescomp/rescomp.h"

static int Usage() {
    std::fprintf(stderr, "usage: rescomp [--define NAME=VALUE]... (--output FILE.cpp [--ids "
                         "FILE.h] | --dump) SCRIPT\n");
    return 2;
}

int main(int argc, char** argv) {
    std::string output, ids, script;
    bool dump = false;
    ResourceSet set;
    for (int i = 1; i < argc; ++i) {
        const char* eq = i + 1 < argc ? std::strchr(argv[i + 1], '=') : nullptr;
        if (!std::strcmp(argv[i], "--output") && i + 1 < argc)
            output = argv[++i];
        else if (!std::strcmp(argv[i], "--ids") && i + 1 < argc)
            ids = argv[++i];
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
    if ((!output.empty() && !WriteResourceTable(set, output, &error)) ||
        (!ids.empty() && !WriteIdsHeader(set, ids, &error))) {
        std::fprintf(stderr, "rescomp: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
