// Starting other programs.
#pragma once

// Starts a program by its name on the handheld with a command line. The help viewer
// ("peghelp.exe" with "file:NAME") opens NAME from the program's folder in the host's web
// browser, started directly (no shell). When the help file is there but no browser can be
// started, a message box tells the player where the help file is. False when nothing could be
// started.
bool PlatStartProcess(const char16_t* program, const char16_t* commandLine);
