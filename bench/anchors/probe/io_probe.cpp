// Preloaded into the headless program by the headless harness (never part of the game): it
// counts the calls that flush files to the disk and those that rename them, and writes one
// line when the program ends to the descriptor named by $PAVONIX_PROBE_FD:
//   io FSYNCS RENAMES
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> s_syncs{0}, s_renames{0};

template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void Report(void) {
    const char* v = std::getenv("PAVONIX_PROBE_FD");
    if (!v) return;
    char line[64];
    int n = std::snprintf(line, sizeof line, "io %ld %ld\n", s_syncs.load(), s_renames.load());
    if (n > 0 && write(std::atoi(v), line, size_t(n)) < 0) return;
}

} // namespace

extern "C" {

int fsync(int fd) {
    static auto real = Next<int (*)(int)>("fsync");
    s_syncs += 1;
    return real(fd);
}

int fdatasync(int fd) {
    static auto real = Next<int (*)(int)>("fdatasync");
    s_syncs += 1;
    return real(fd);
}

int rename(const char* from, const char* to) {
    static auto real = Next<int (*)(const char*, const char*)>("rename");
    s_renames += 1;
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    s_renames += 1;
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    static auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    s_renames += 1;
    return real(fromDir, from, toDir, to, flags);
}
}
