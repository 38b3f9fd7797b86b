// The headless script: commands read from a file, expanded into single steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum HeadlessStepKind {
    STEP_WAIT,
    STEP_DOWN,
    STEP_MOVE,
    STEP_UP,
    STEP_KEY,  // key with modifiers (and its character, when it has one)
    STEP_MENU, // open a menu bar popup and choose an item
    STEP_FOCUS_OUT,
    STEP_FOCUS_IN,
    STEP_SHOT,
    STEP_QUIT,
    STEP_SEED,
    STEP_AUTOPLAY,     // the game starts playing itself
    STEP_AUTOPLAY_END, // and stops
    STEP_DATE,         // today is text's date (UTC) from now on
};

struct HeadlessStep {
    HeadlessStepKind kind;
    int x, y;            // client pixels of the main window
    uint32_t ms;         // wait
    uint32_t key;        // PLAT_KEY_* or upper-case character
    uint32_t mods;       // PLAT_MOD_*
    char16_t ch;         // the character typed, 0 for none
    std::string text;    // shot file; menu name
    std::u16string item; // menu item
    int line;            // script line, for messages
};

// Parses a script, adding its steps to *steps. false with a message naming the line on the
// first error. firstLine is the number of the text's first line (a script read piece by piece).
bool HeadlessParseScript(const std::string& text, std::vector<HeadlessStep>* steps,
                         std::string* error, int firstLine = 1);

// The forms of every command, "wait MS, down X Y, ...", as the error messages list them.
std::string HeadlessScriptCommands();
