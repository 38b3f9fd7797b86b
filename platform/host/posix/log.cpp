// The log: problems the player may be asked about, kept in the state folder, stamped with the
// time, never growing past twice its limit.
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/host.h"

void PlatHostAppendLog(const char* folder, const char* name, const char* text) {
    if (!folder || !folder[0] || !text || !text[0]) return;
    if (!PlatHostMakeFolders(folder)) return;
    std::string path = std::string(folder) + "/" + name + ".log";
    char stamp[32] = "";
    std::time_t now = std::time(nullptr);
    std::tm utc;
    if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", &utc);
    std::string lines;
    for (const char* line = text; *line;) {
        const char* end = line;
        while (*end && *end != '\n')
            ++end;
        lines += stamp + std::string(line, end) + "\n";
        line = *end ? end + 1 : end;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && st.st_size + off_t(lines.size()) > PLAT_HOST_LOG_LIMIT)
        std::rename(path.c_str(), (path + ".1").c_str());
    // Never through a link planted in the folder: the line would land in another file.
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // One write: lines of copies running at once do not interleave.
    ssize_t written = write(fd, lines.data(), lines.size());
    (void)written; // a log that cannot be written is no reason to stop
    close(fd);
}
