// Message boxes built from string resources, and placeholder substitution.
#pragma once

#include <cstdint>

// Shows message id: 0 for OK or Yes, 1 for Cancel or No, -1 when nothing could be shown or
// for any other answer.
int QVShowMessage(int16_t id);
// Replaces every occurrence of placeholder in text (which holds cap characters) with string
// resource id.
void QVReplacePlaceholder(char16_t* text, int cap, const char16_t* placeholder, int16_t id);
