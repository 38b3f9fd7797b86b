// The user's home folder, shared by the POSIX files that resolve folders beneath it.
#pragma once

#include <string>

// $HOME when it is an absolute path, else the password database's; "/" for an account
// without a home, never the current folder.
std::string PlatHostUserHome(void);
