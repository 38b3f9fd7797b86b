// Texts the game fills in: a string resource with its placeholders ("%FILE%") replaced by
// text made at run time, and numbers written for the player ("8,420").
#pragma once

#include <cstdint>

// Replaces every placeholder in text (of cap characters) by value.
void AppFillText(char16_t* text, int cap, const char16_t* placeholder, const char16_t* value);
// A number with a comma between each three digits.
void AppGroupedNumber(uint32_t n, char16_t* out, int cap);
// A date yyyymmdd as "2027-01-05".
void AppDateText(uint32_t date, char16_t* out, int cap);
