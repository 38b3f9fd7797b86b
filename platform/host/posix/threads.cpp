// Which thread is the main one.
#include <thread>

#include "platform/host/host.h"

// Static initialisers run on the thread that starts the program.
static const std::thread::id s_mainThread = std::this_thread::get_id();

bool PlatHostIsMainThread(void) {
    return std::this_thread::get_id() == s_mainThread;
}
