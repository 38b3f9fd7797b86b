// The program's documents made from the tables that parse its command line: the manual page
// and the shells' completions (--generate), so none of them can leave an option out.
#pragma once

#include "platform/plat_program.h"

// One option as --help lists it: "--scale", its value's name ("N"; null: none), its help.
struct PlatOptionDoc {
    const char* name;
    const char* value;
    const char* help;
};

// The options of the command line, in the order --help lists them (program.cpp): writes up
// to cap of them and returns how many there are.
int PlatListOptions(PlatOptionDoc* out, int cap);

// True for a format --generate writes: "man", "bash", "zsh" or "fish".
bool PlatIsDocFormat(const char* format);
// Writes the document in that format to the standard output; returns the exit code.
int PlatWriteProgramDocs(const char* format, const PlatProgramInfo* info);
