// The language the game is shown in: the system's, unless the player chose one in the
// Options dialog. The choice is a value of the game's registry key holding the language's code
// ("de"; "en" for English); without it the system's language is shown.
#pragma once

#include <cstddef>

enum { APP_LANGUAGE_CODE_CHARS = 16 };

// The language chosen and stored, "" when the system's is followed (or the stored one is not
// a language of the program's).
void AppStoredLanguage(char* code, size_t cap);
// Shows the stored language (at the start, before anything is drawn or loaded).
void AppShowStoredLanguage(void);
// The player's choice ("" the system's): stored, shown at once, with the words drawn into
// the art and the menu bar's texts taken again. False when it could not be stored (it is
// shown all the same).
bool AppChooseLanguage(const char* code);
