// Parsing headless scripts: one command a line, comments after '#'. The table of commands below
// drives both the parsing and the messages about a line it cannot read.
#include "platform/backends/headless/script.h"

#include <cstdlib>
#include <sstream>

#include "platform/plat_text.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"

namespace {

struct Named {
    const char* name;
    uint32_t key;
    char16_t ch;
};

const Named kNamedKeys[] = {
    {"enter", PLAT_KEY_ENTER, u'\r'}, {"escape", PLAT_KEY_ESCAPE, 0},
    {"space", PLAT_KEY_SPACE, u' '},  {"back", PLAT_KEY_BACK, u'\b'},
    {"tab", PLAT_KEY_TAB, 0},         {"delete", PLAT_KEY_DELETE, 0},
    {"left", PLAT_KEY_LEFT, 0},       {"right", PLAT_KEY_RIGHT, 0},
    {"up", PLAT_KEY_UP, 0},           {"down", PLAT_KEY_DOWN, 0},
    {"f10", PLAT_KEY_F10, 0},         {"alt", PLAT_KEY_MENU, 0},
    {"f12", PLAT_KEY_F12, 0},
};

// Splits a line into words; "quoted words" may hold spaces.
bool Words(const std::string& line, std::vector<std::string>* out) {
    out->clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            out->push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                ++end;
            out->push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool Number(const std::string& s, long long min, long long max, long long* v) {
    char* end = nullptr;
    long long n = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || *end || n < min || n > max) return false;
    *v = n;
    return true;
}

bool KeyStep(const std::string& word, bool ctrl, HeadlessStep* step) {
    step->kind = STEP_KEY;
    step->mods = ctrl ? PLAT_MOD_CTRL : 0;
    for (const Named& n : kNamedKeys) {
        if (word == n.name) {
            step->key = n.key;
            step->ch = ctrl ? 0 : n.ch;
            return true;
        }
    }
    char16_t wide[4];
    if (PlatUtf8To16(wide, 4, word.c_str()) != 1) return false;
    char16_t c = wide[0];
    // Letters and digits press the key of their name; other characters are typed without a
    // key, since their codes would read as the arrows or Delete (0x25..0x28, 0x2E).
    bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    step->key = !alnum ? 0 : (c >= u'a' && c <= u'z') ? uint32_t(c - 32) : uint32_t(c);
    step->ch = ctrl ? 0 : c;
    return true;
}

// What a command's arguments may be.
enum ArgKind {
    ARG_MS,      // milliseconds to wait
    ARG_DRAG_MS, // milliseconds a drag lasts (a move every 20 of them)
    ARG_COORD,   // a coordinate in client pixels
    ARG_SEED,    // a seed for the game's random numbers
    ARG_KEY,     // one character or a key name
    ARG_FOCUS,   // out or in
    ARG_WORD,    // any word; quoted, it may hold spaces
    ARG_DATE,    // YYYY-MM-DD
};

struct Range {
    long long min, max;
};

// The numbers each numeric kind accepts, indexed by ArgKind.
const Range kRanges[] = {
    {0, 100000000},
    {0, 10000},
    {-10000, 10000},
    {0, 0xFFFFFFFFLL},
};
static_assert(sizeof kRanges / sizeof *kRanges == ARG_KEY, "the numeric kinds come first");

enum { MAX_ARGS = 5 };

struct Args {
    long long n[MAX_ARGS];             // the numbers
    const std::string* word[MAX_ARGS]; // every argument as written
};

struct Arg {
    const char* name; // how the command's form shows it; null past the last argument
    ArgKind kind;
};

struct Command {
    const char* name;
    Arg args[MAX_ARGS];
    HeadlessStepKind step; // the step it makes, for the commands that make one
    void (*expand)(const Command& c, const Args& a, HeadlessStep s,
                   std::vector<HeadlessStep>* steps);
    const char* help;
};

int ArgCount(const Command& c) {
    int n = 0;
    while (n < MAX_ARGS && c.args[n].name)
        ++n;
    return n;
}

void Plain(const Command& c, const Args&, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    s.kind = c.step;
    steps->push_back(s);
}

// wait and seed keep their number in the step's ms.
void WithMs(const Command& c, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    s.ms = uint32_t(a.n[0]);
    Plain(c, a, s, steps);
}

void Point(const Command& c, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    s.x = int(a.n[0]);
    s.y = int(a.n[1]);
    Plain(c, a, s, steps);
}

void Tap(const Command&, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    s.x = int(a.n[0]);
    s.y = int(a.n[1]);
    s.kind = STEP_DOWN;
    steps->push_back(s);
    s.kind = STEP_UP;
    steps->push_back(s);
}

void Drag(const Command&, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    const long long* n = a.n;
    s.kind = STEP_DOWN;
    s.x = int(n[0]);
    s.y = int(n[1]);
    steps->push_back(s);
    // Moves every 20 ms along the line, the last one at the end point.
    int moves = int(n[4] / 20) > 0 ? int(n[4] / 20) : 1;
    for (int i = 1; i <= moves; ++i) {
        HeadlessStep wait{};
        wait.kind = STEP_WAIT;
        wait.line = s.line;
        wait.ms = uint32_t(n[4] * i / moves - n[4] * (i - 1) / moves);
        steps->push_back(wait);
        s.kind = STEP_MOVE;
        s.x = int(n[0] + (n[2] - n[0]) * i / moves);
        s.y = int(n[1] + (n[3] - n[1]) * i / moves);
        steps->push_back(s);
    }
    s.kind = STEP_UP;
    steps->push_back(s);
}

void Key(const Command&, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    KeyStep(*a.word[0], false, &s);
    steps->push_back(s);
}

void Ctrl(const Command&, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    KeyStep(*a.word[0], true, &s);
    steps->push_back(s);
}

void Menu(const Command& c, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    s.text = *a.word[0];
    char16_t item[128];
    PlatUtf8To16(item, 128, a.word[1]->c_str());
    s.item = item;
    Plain(c, a, s, steps);
}

void Focus(const Command&, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    s.kind = *a.word[0] == "out" ? STEP_FOCUS_OUT : STEP_FOCUS_IN;
    steps->push_back(s);
}

// shot and date keep their word in the step's text.
void WithText(const Command& c, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    s.text = *a.word[0];
    Plain(c, a, s, steps);
}

// The game plays itself for the time of a wait, then stops (unless a step of the player's
// stopped it first).
void Autoplay(const Command&, const Args& a, HeadlessStep s, std::vector<HeadlessStep>* steps) {
    s.kind = STEP_AUTOPLAY;
    steps->push_back(s);
    s.kind = STEP_WAIT;
    s.ms = uint32_t(a.n[0]);
    steps->push_back(s);
    s.kind = STEP_AUTOPLAY_END;
    s.ms = 0;
    steps->push_back(s);
}

const Arg X{"X", ARG_COORD}, Y{"Y", ARG_COORD};

const Command kCommands[] = {
    {"wait", {{"MS", ARG_MS}}, STEP_WAIT, WithMs, "lets MS milliseconds pass on the virtual clock"},
    {"down", {X, Y}, STEP_DOWN, Point, "puts the stylus down"},
    {"move", {X, Y}, STEP_MOVE, Point, "moves the stylus; while it is up, the pointer hovers"},
    {"up", {X, Y}, STEP_UP, Point, "lifts the stylus"},
    {"tap", {X, Y}, STEP_DOWN, Tap, "puts the stylus down and lifts it"},
    {"drag",
     {{"X1", ARG_COORD},
      {"Y1", ARG_COORD},
      {"X2", ARG_COORD},
      {"Y2", ARG_COORD},
      {"MS", ARG_DRAG_MS}},
     STEP_DOWN,
     Drag,
     "draws the stylus from X1 Y1 to X2 Y2 over MS milliseconds"},
    {"key", {{"C", ARG_KEY}}, STEP_KEY, Key, "types a character or presses a named key"},
    {"ctrl", {{"C", ARG_KEY}}, STEP_KEY, Ctrl, "presses a key with Ctrl held"},
    {"menu",
     {{"MENU", ARG_WORD}, {"ITEM", ARG_WORD}},
     STEP_MENU,
     Menu,
     "chooses an item of a menu bar menu, e.g. menu Game \"New Game\""},
    {"focus",
     {{"out|in", ARG_FOCUS}},
     STEP_FOCUS_OUT,
     Focus,
     "takes the focus from the window or gives it back"},
    {"shot", {{"FILE.png", ARG_WORD}}, STEP_SHOT, WithText, "writes the device screen to FILE.png"},
    {"autoplay",
     {{"MS", ARG_MS}},
     STEP_AUTOPLAY,
     Autoplay,
     "lets the game play itself for MS milliseconds"},
    {"seed", {{"N", ARG_SEED}}, STEP_SEED, WithMs, "seeds the game's random numbers with N"},
    {"date", {{"YYYY-MM-DD", ARG_DATE}}, STEP_DATE, WithText, "takes today (UTC) to be that date"},
    {"quit", {}, STEP_QUIT, Plain, "ends the program"},
};

std::string Form(const Command& c) {
    std::string form = c.name;
    for (int i = 0; i < ArgCount(c); ++i)
        form += std::string(" ") + c.args[i].name;
    return form;
}

// Why word is no argument of that kind; empty when it is one.
std::string ArgProblem(ArgKind kind, const std::string& word, long long* n) {
    switch (kind) {
    case ARG_KEY: {
        HeadlessStep unused{};
        if (KeyStep(word, false, &unused)) return "";
        std::string names;
        for (const Named& k : kNamedKeys)
            names += std::string(names.empty() ? "" : ", ") + k.name;
        return "'" + word + "' is neither one character nor a key name (" + names + ")";
    }
    case ARG_FOCUS:
        return word == "out" || word == "in" ? "" : "'" + word + "' is neither out nor in";
    case ARG_WORD:
        return "";
    case ARG_DATE: {
        PlatDate d;
        return PlatParseDate(word.c_str(), &d) ? ""
                                               : "'" + word + "' is no date written YYYY-MM-DD";
    }
    default: {
        const Range& r = kRanges[kind];
        if (Number(word, r.min, r.max, n)) return "";
        return "'" + word + "' is not a number from " + std::to_string(r.min) + " to " +
               std::to_string(r.max);
    }
    }
}

// What is wrong with the arguments of a line of command c; empty when nothing is.
std::string Check(const Command& c, const std::vector<std::string>& w, Args* a) {
    int given = int(w.size()) - 1, wanted = ArgCount(c);
    if (given != wanted)
        return std::string(c.name) + " takes " +
               (wanted == 0   ? std::string("no argument")
                : wanted == 1 ? std::string("1 argument")
                              : std::to_string(wanted) + " arguments") +
               ", not " + std::to_string(given);
    for (int i = 0; i < wanted; ++i) {
        a->word[i] = &w[i + 1];
        std::string problem = ArgProblem(c.args[i].kind, w[i + 1], &a->n[i]);
        if (!problem.empty()) return problem;
    }
    return "";
}

} // namespace

std::string HeadlessScriptCommands() {
    std::string list;
    for (const Command& c : kCommands)
        list += (list.empty() ? "" : ", ") + Form(c);
    return list;
}

bool HeadlessParseScript(const std::string& text, std::vector<HeadlessStep>* steps,
                         std::string* error, int firstLine) {
    std::istringstream in(text);
    std::string line;
    int number = firstLine - 1;
    std::vector<std::string> w;
    while (std::getline(in, line)) {
        ++number;
        auto fail = [&](const std::string& what) {
            *error = "script line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (!Words(line, &w)) return fail("a quote is not closed");
        if (w.empty()) continue;
        const Command* c = nullptr;
        for (const Command& k : kCommands)
            if (w[0] == k.name) c = &k;
        if (!c)
            return fail("unknown command '" + w[0] + "'; the commands are " +
                        HeadlessScriptCommands());
        Args a{};
        std::string problem = Check(*c, w, &a);
        if (!problem.empty())
            return fail(problem + "; expected " + Form(*c) + " (" + c->help + ")");
        HeadlessStep s{};
        s.line = number;
        c->expand(*c, a, s, steps);
    }
    return true;
}
