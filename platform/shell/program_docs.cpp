// The manual page and the shells' completions, written by --generate from the option table
// that parses the command line and makes --help, and from the program's table of keys.
//
// The build runs it, so the installed page and completions always name every option the
// program takes. The page's date is $SOURCE_DATE_EPOCH's when it is set (the build sets it to
// the release's), so that the same sources give the same page.
#include "platform/shell/program_docs.h"

#include <cstdio> // snprintf only
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/host.h"

// The keys the platform itself handles, whatever program runs on it.
static const PlatHelpItem kPlatformKeys[] = {
    {"F10, Alt", "open the menu bar's first menu: the arrow keys go from item to item and from "
                 "menu to menu, Enter chooses, Escape closes it"},
    {"F11, Alt+Enter", "switch between a window and full screen"},
    {"F12", "save a screenshot in the pictures folder (see FILES), at the screen's own size and "
            "at the window's scale; the screen flashes white"},
    {nullptr, nullptr},
};

// A gamepad plays as the keys (the window backend's mapping).
static const PlatHelpItem kGamepad[] = {
    {"D-pad", "the arrow keys"}, {"A", "Enter"}, {"B", "Escape"}, {"Start", "P"},
    {nullptr, nullptr},
};

// The null row ends the table, because Items stops at the first row without a name, so new rows go
// above it.
static const PlatHelpItem kEnvironment[] = {
    {"PAVONIX_HOME", "keep everything the program stores in this folder, as --home does"},
    {"PAVONIX_SHARE_DIR", "the folder of the program's own files (fonts, help, music), instead "
                          "of the one found from the program's own place"},
    {"PAVONIX_DEBUG_OUTPUT", "when 1, print the platform's debug output, as --debug-output does"},
    {"XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME",
     "where the settings, the saved game, and the window's placement and the log go (see FILES); "
     "a relative value is ignored"},
    {"XDG_RUNTIME_DIR", "where the running copy keeps the lock that lets only one copy run"},
    {"SOURCE_DATE_EPOCH", "the date, in seconds since 1970, that --generate=man gives the page"},
    {nullptr, nullptr},
};

// PlatIsDocFormat and FormatWords both read this list, but PlatWriteProgramDocs compares the names
// itself: a format added here also needs its branch there, or it is accepted as valid and then
// answered with 2.
static const char* const kFormats[] = {"man", "bash", "zsh", "fish"};

bool PlatIsDocFormat(const char* format) {
    // The comparison is exact, case included, and a null format gives false.
    for (const char* f : kFormats)
        if (format && !std::strcmp(format, f)) return true;
    return false;
}

static std::vector<PlatOptionDoc> Options(void) {
    // The first call has no room to write in and only returns the count; the second fills a vector
    // of exactly that size.
    std::vector<PlatOptionDoc> options(size_t(PlatListOptions(nullptr, 0)));
    PlatListOptions(options.data(), int(options.size()));
    return options;
}

// What a shell offers after an option, judged by the name of its value.
enum ValueKind { VALUE_NONE, VALUE_FREE, VALUE_FILE, VALUE_FOLDER, VALUE_FORMAT };

// The value's name, which --help shows, decides the completion, so renaming it there changes what
// the shells offer. "DIR" and "FORMAT" must match whole, while "FILE" is only a prefix, so that
// "FILE.txt" is a file too. Another name, such as the "N" of "--scale", is free text.
static ValueKind KindOf(const PlatOptionDoc& o) {
    if (!o.value) return VALUE_NONE;
    if (!std::strcmp(o.value, "DIR")) return VALUE_FOLDER;
    if (!std::strncmp(o.value, "FILE", 4)) return VALUE_FILE;
    if (!std::strcmp(o.value, "FORMAT")) return VALUE_FORMAT;
    return VALUE_FREE;
}

// Gives "man bash zsh fish". The blanks matter: bash's compgen -W, zsh's (...) action and fish's
// -a all split their words there.
static std::string FormatWords(void) {
    std::string words;
    for (const char* f : kFormats)
        words += std::string(words.empty() ? "" : " ") + f;
    return words;
}

// --- the manual page -------------------------------------------------------------------------

// Text for roff: a backslash is \e, and every dash of an option ("--audio-out", "-") is \-,
// while a hyphen inside a word stays one.
static std::string Roff(const std::string& text) {
    std::string out;
    bool inOption = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The start of the text counts as a space, so a dash there opens an option. RoffText
        // relies on this, as it passes one word at a time.
        char before = i ? text[i - 1] : ' ';
        // A dash opens an option only after a space, a bracket or a quote, and the next space
        // closes it. So "--audio-out" becomes "\-\-audio\-out", while the hyphen of "high-score"
        // follows a letter and stays plain.
        if (c == '-' && (before == ' ' || before == '(' || before == '[' || before == '\''))
            inOption = true;
        else if (c == ' ')
            inOption = false;
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && inOption)
            out += "\\-";
        else
            out += c;
    }
    return out;
}

// A paragraph as roff source lines: one sentence a line, none longer than 78 bytes, none
// starting with a control character.
static std::string RoffText(const std::string& given) {
    std::string text = given, out, line;
    // The loop below splits at spaces only, so line breaks become spaces first.
    for (char& c : text)
        if (c == '\n') c = ' ';
    auto endLine = [&]() {
        // An empty line is never written: roff would show it as a gap in the paragraph.
        if (line.empty()) return;
        // Roff takes a line that begins with a dot or an apostrophe as a request and would swallow
        // its text; \& prints nothing but moves that character off the first column.
        if (line[0] == '.' || line[0] == '\'') line = "\\&" + line;
        out += line + "\n";
        line.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = Roff(text.substr(i, end - i));
        i = end + 1;
        // Two spaces in a row, or one at either end, give an empty word.
        if (word.empty()) continue;
        // An option is never broken across lines by hyphenation.
        if (word.find("\\-") != std::string::npos) word = "\\%" + word;
        // The 1 is the space between the words: after 70 bytes a word of 7 still fits, making 78,
        // and one of 8 starts a new line. Bytes of source are counted, escapes included.
        if (!line.empty() && line.size() + 1 + word.size() > 78) endLine();
        line += (line.empty() ? "" : " ") + word;
        // Roff recognises the end of a sentence by its mark at the end of a source line, and
        // spaces it accordingly.
        char last = word.back();
        if (last == '.' || last == '?' || last == '!') endLine();
    }
    endLine();
    return out;
}

// "show this help" -> "Show this help."
static std::string Sentence(const char* text) {
    // Null becomes an empty text, which gets no full stop and for which RoffText writes nothing.
    std::string s = text ? text : "";
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
    if (!s.empty() && s.back() != '.') s += '.';
    return s;
}

static std::string Items(const PlatHelpItem* items) {
    std::string out;
    // A null table gives no items. Each item is a .TP paragraph, whose next line is the tag and
    // whose following lines are the indented text.
    for (const PlatHelpItem* i = items; i && i->what; ++i)
        out += ".TP\n.B " + Roff(i->what) + "\n" + RoffText(Sentence(i->does));
    return out;
}

// Days since 1970 to a date of the Gregorian calendar.
static void CivilFromDays(int64_t days, int* year, int* month, int* day) {
    // Moves day 0 from 1 January 1970 to 1 March of year 0. With years that begin in March, the
    // leap day is the last day of its year and shifts no month after it.
    days += 719468;
    // An era is 400 years, always 146097 days. Division in C++ rounds towards zero, so a negative
    // count is lowered first to round down.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t doe = days - era * 146097;
    // The year of the era, 0 to 399: the leap days passed are taken out, and those that the
    // century years lack are put back, before dividing by 365.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and each five of them from there take 153 days. For day 0 of
    // 1970, era is 4, doe 135080, yoe 369, doy 306 and mp 10, which gives 1 January; January and
    // February belong to the next calendar year, so 1969 becomes 1970.
    int64_t mp = (5 * doy + 2) / 153;
    *day = int(doy - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yoe + era * 400 + (*month <= 2));
}

// The page's date: $SOURCE_DATE_EPOCH's, else today's.
static std::string PageDate(void) {
    // This date stays when the host cannot tell the local time.
    int year = 1970, month = 1, day = 1;
    const char* epoch = PlatHostEnvironment("SOURCE_DATE_EPOCH");
    char* end = nullptr;
    long long seconds = epoch && *epoch ? std::strtoll(epoch, &end, 10) : -1;
    // The whole value must be a number that is not negative: one that is unset, empty or has
    // trailing characters falls back to the clock.
    if (seconds >= 0 && end && !*end) {
        // Whole days in UTC, so the time zone of the building machine has no effect: 1700000000
        // gives day 19675, 2023-11-14.
        CivilFromDays(seconds / 86400, &year, &month, &day);
    } else {
        PlatHostDateTime now{};
        if (PlatHostLocalTime(&now)) year = now.year, month = now.month, day = now.day;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// "/usr/games/../share/games/pavonix" -> "/usr/share/games/pavonix".
static std::string Tidy(const std::string& path) {
    // A relative path is returned as it is. The work is on the text alone: the disk is not asked
    // and links are not followed.
    if (path.empty() || path[0] != '/') return path;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(i, end - i);
        // A ".." removes the folder before it; one with no folder to remove is kept as a part.
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        i = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

static std::string ManOptions(void) {
    std::string out = ".SH OPTIONS\n";
    for (const PlatOptionDoc& o : Options()) {
        // .BI sets its arguments in turn in bold and italic and joins them without a space, so the
        // space before the value's name is put inside the quotes: .BI \-\-scale " N" shows as
        // "--scale N".
        if (o.value)
            out += ".TP\n.BI " + Roff(o.name) + " \" " + o.value + "\"\n";
        else
            out += ".TP\n.B " + Roff(o.name) + "\n";
        out += RoffText(Sentence(o.help));
    }
    // .PP ends the indentation of the last .TP item, so this reads as a remark on all the options.
    out += ".PP\n" + RoffText("Options may also be written --name=VALUE; -- ends the options.");
    return out;
}

static std::string ManFiles(const PlatProgramInfo* info) {
    std::string name = info->name, shown = info->displayName ? info->displayName : info->name;
    PlatHostSetUpFolders(info->name, nullptr);
    std::string out = ".SH FILES\n";
    auto file = [&](const std::string& path, const std::string& what) {
        out += ".TP\n.I " + Roff(path) + "\n" + RoffText(what);
    };
    // This is the one path taken from the running program, so the page depends on where the
    // generating copy finds its share folder. The other entries are fixed text with variables and
    // their defaults, and show nothing of the building user's folders.
    file(Tidy(PlatHostShareFolder()), "The program's own files: fonts, help pages and music.");
    file("$XDG_CONFIG_HOME/" + name + " (~/.config/" + name + ")",
         "The settings and the high scores.");
    file("$XDG_DATA_HOME/" + name + " (~/.local/share/" + name + ")",
         "The saved game, kept when you leave a game and taken up when you come back.");
    file("$XDG_DATA_HOME/" + name + "/replays",
         "The replays, NUMBER.pvr: of the game in progress, of the last twenty games, and of "
         "each high score and counted daily challenge.");
    file("$XDG_STATE_HOME/" + name + " (~/.local/state/" + name + ")",
         "The window's placement, and the log " + name +
             ".log of the warnings and errors the program printed, to go with a bug report.");
    // The screenshot folder bears the display name, unlike the folders above, which use the
    // program's plain name.
    file("$(xdg-user-dir PICTURES)/" + shown,
         "The screenshots of F12, in the pictures folder that user-dirs.dirs names; in the data "
         "folder when the desktop names none.");
    return out;
}

static std::string ManPage(const PlatProgramInfo* info) {
    std::string name = info->name, upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    std::string shown = info->displayName ? info->displayName : name;
    std::string out = ".\\\" The manual page of " + name + ", written by " + name +
                      " --generate=man from the options it parses.\n";
    // The arguments of .TH are the title, section 6 (games), the date, the footer's source and the
    // manual's name; those that hold spaces need the quotes.
    out += ".TH " + upper + " 6 " + PageDate() + " \"" + shown + " " + info->version +
           "\" \"Games\"\n";
    // Tools such as whatis and apropos read this line and expect the form "name \- summary".
    out += ".SH NAME\n" + name + " \\- " + Roff(info->summary ? info->summary : "") + "\n";
    // .RI alternates roman and italic without spaces between, so this shows as "[OPTION]...
    // [REPLAY]"; the quotes keep the space between the two.
    out += ".SH SYNOPSIS\n.B " + name + "\n.RI [ OPTION \"]... [\" REPLAY ]\n";
    out += ".SH DESCRIPTION\n";
    // The list of paragraphs ends with a null pointer. The first needs no .PP, as the heading
    // already starts a paragraph.
    for (const char* const* p = info->description; p && *p; ++p)
        out += (p == info->description ? "" : ".PP\n") + RoffText(*p);
    out += ManOptions();
    out += ".SH KEYS\n" + Items(info->keys) + Items(kPlatformKeys);
    out += ".SH GAMEPAD\n" + RoffText("A gamepad plays as these keys; plug it in at any time.") +
           Items(kGamepad);
    // Written by hand, so a change of exit codes must be made here too. PlatWriteProgramDocs
    // follows it, with 1 for output that fails and 2 for an unknown format.
    out += ".SH EXIT STATUS\n" + RoffText("0 when the program ends normally, 1 when it cannot "
                                          "run (no display, no window module, output that cannot "
                                          "be written), 2 for a wrong command line.");
    out += ".SH ENVIRONMENT\n" + Items(kEnvironment);
    out += ManFiles(info);
    if (info->bugReport)
        out += ".SH BUGS\n" + RoffText("Report bugs at " + std::string(info->bugReport) + ".");
    if (info->copyright || info->licence) {
        out += ".SH COPYRIGHT\n";
        if (info->copyright) out += RoffText(info->copyright);
        if (info->licence) out += RoffText(info->licence);
    }
    return out;
}

// --- the shells' completions -----------------------------------------------------------------

// Words in single quotes for a shell: a quote is closed, escaped and opened again.
static std::string Quoted(const std::string& text) {
    // A shell takes everything but the quote literally between single quotes, so only that needs
    // care: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

static std::string Bash(const PlatProgramInfo* info) {
    std::string name = info->name, files, folders, formats, free, words;
    for (const PlatOptionDoc& o : Options()) {
        ValueKind kind = KindOf(o);
        // Options that complete alike share one branch of the shell's case, their names joined
        // with "|" as its pattern. One without a value gets no branch.
        std::string* list = kind == VALUE_FILE     ? &files
                            : kind == VALUE_FOLDER ? &folders
                            : kind == VALUE_FORMAT ? &formats
                            : kind == VALUE_FREE   ? &free
                                                   : nullptr;
        if (list) *list += std::string(list->empty() ? "" : "|") + o.name;
        // An option with a value is offered with its "=", as in "--scale=".
        words += std::string(words.empty() ? "" : " ") + o.name + (o.value ? "=" : "");
    }
    std::string out = "# bash completion for " + name + ", written by " + name +
                      " --generate=bash from the options it parses.\n";
    out += "_" + name + "()\n{\n    local cur prev words cword split\n";
    // _init_completion belongs to the bash-completion package and fills the variables declared
    // local above. With -s it splits "--name=value", so that prev holds the name and cur the
    // value, and the branches serve both ways of writing an option.
    out += "    _init_completion -s || return\n\n    case $prev in\n";
    // A list without names is left out, since a branch with an empty pattern is a syntax error in
    // bash.
    if (!folders.empty())
        out += "        " + folders +
               ")\n            _filedir -d\n            return\n            ;;\n";
    if (!files.empty())
        out += "        " + files + ")\n            _filedir\n            return\n            ;;\n";
    if (!formats.empty())
        out += "        " + formats + ")\n            COMPREPLY=($(compgen -W " +
               Quoted(FormatWords()) + " -- \"$cur\"))\n            return\n            ;;\n";
    // Returning with no suggestions keeps option names and replays from being offered as a free
    // value.
    if (!free.empty()) out += "        " + free + ")\n            return\n            ;;\n";
    // Reached with split set only when a value was given with "=" to an option that has no branch
    // above: there is nothing to offer.
    out += "    esac\n\n    $split && return\n\n";
    // The one operand: a replay to open.
    out += "    if [[ $cur != -* ]]; then\n        _filedir pvr\n        return\n    fi\n\n";
    out += "    COMPREPLY=($(compgen -W " + Quoted(words) + " -- \"$cur\"))\n";
    // No space is added after a suggestion that ends in "=", so the value can be typed right
    // behind it.
    out += "    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n} &&\n";
    out += "    complete -F _" + name + " " + name + "\n";
    return out;
}

static std::string Zsh(const PlatProgramInfo* info) {
    std::string name = info->name;
    // With -S, _arguments offers no options after a "--", which ends them.
    std::string out = "#compdef " + name + "\n# zsh completion for " + name + ", written by " +
                      name + " --generate=zsh from the options it parses.\n\n_arguments -S";
    for (const PlatOptionDoc& o : Options()) {
        std::string help;
        for (const char* p = o.help; p && *p; ++p) {
            // The help stands between square brackets in the specification, so its own brackets
            // and backslashes are escaped.
            if (*p == '[' || *p == ']' || *p == '\\') help += '\\';
            help += *p;
        }
        // The "=" lets the value follow either an equals sign or a space. "--scale" with the value
        // "N" ends up as --scale=[help]:N: followed by a space.
        std::string argument = std::string(o.name) + (o.value ? "=" : "") + "[" + help + "]";
        switch (KindOf(o)) {
        case VALUE_NONE:
            break;
        case VALUE_FREE:
            // An action of a single space makes zsh show the value's name as a hint and complete
            // nothing.
            argument += std::string(":") + o.value + ": ";
            break;
        case VALUE_FILE:
            argument += std::string(":") + o.value + ":_files";
            break;
        case VALUE_FOLDER:
            argument += std::string(":") + o.value + ":_files -/";
            break;
        case VALUE_FORMAT:
            argument += std::string(":") + o.value + ":(" + FormatWords() + ")";
            break;
        }
        // The line continuation goes before each argument, not after it, so the last line carries
        // none.
        out += " \\\n    " + Quoted(argument);
    }
    // The 1 stands for the first operand, and the pattern limits the files to replays.
    return out + " \\\n    " + Quoted("1:replay file:_files -g \"*.pvr\"") + "\n";
}

static std::string Fish(const PlatProgramInfo* info) {
    std::string name = info->name;
    std::string out = "# fish completion for " + name + ", written by " + name +
                      " --generate=fish from the options it parses.\n";
    // The one file operand is a replay.
    out += "complete -c " + name + " -f -k -a '(__fish_complete_suffix .pvr)'\n";
    for (const PlatOptionDoc& o : Options()) {
        // Fish's -l takes the name without its dashes, so every option in the table must begin
        // with "--".
        std::string line = "complete -c " + name + " -l " + std::string(o.name + 2);
        switch (KindOf(o)) {
        case VALUE_NONE:
            break;
        case VALUE_FREE:
            // -x means that a value is required and that no file names are offered for it.
            line += " -x";
            break;
        case VALUE_FILE:
            // -F brings file names back for this option, which the -f of the first line turned off
            // for the whole command.
            line += " -r -F";
            break;
        case VALUE_FOLDER:
            line += " -x -a '(__fish_complete_directories)'";
            break;
        case VALUE_FORMAT:
            line += " -x -a " + Quoted(FormatWords());
            break;
        }
        std::string help;
        for (const char* p = o.help; p && *p; ++p) {
            if (*p == '\'' || *p == '\\') help += '\\';
            help += *p;
        }
        out += line + " -d '" + help + "'\n";
    }
    return out;
}

int PlatWriteProgramDocs(const char* format, const PlatProgramInfo* info) {
    std::string text;
    // The format must not be null. An unknown one returns before anything is written.
    if (!std::strcmp(format, "man"))
        text = ManPage(info);
    else if (!std::strcmp(format, "bash"))
        text = Bash(info);
    else if (!std::strcmp(format, "zsh"))
        text = Zsh(info);
    else if (!std::strcmp(format, "fish"))
        text = Fish(info);
    else
        return 2;
    PlatHostWriteOutput(text.c_str());
    // Success is known only once the output is finished, so a full disk or a closed pipe gives 1
    // and a message on the error output, not a page cut short that passes for whole.
    if (PlatHostFinishOutput()) return 0;
    PlatHostWriteError(
        (std::string(info->name) + ": cannot write to the standard output\n").c_str());
    return 1;
}
