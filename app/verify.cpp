// Verifying a replay from the command line.
#include "app/verify.h"

#include <cstdio>

#include "app/game_record.h"
#include "app/replay_player.h"
#include "platform/plat_files.h"
#include "platform/plat_heap.h"
#include "platform/plat_program.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/state.h"

enum { VERDICT_MATCHES = 0, VERDICT_DIFFERS = 1, VERDICT_NOT_A_REPLAY = 2 };

bool AppVerifyRequested(void) {
    const PlatOptions* options = PlatGetOptions();
    return options && options->verifyReplay[0];
}

static void Say(const char* text) {
    PlatWriteOutput(text);
}

static int Refuse(const char* file, const char* why) {
    char line[1600];
    std::snprintf(line, sizeof line, "%s: %s\n", file, why);
    Say(line);
    return VERDICT_NOT_A_REPLAY;
}

static const char* StatusText(AppReplayStatus status) {
    switch (status) {
    case APP_REPLAY_NOT_A_REPLAY:
        return "not a Pavonix replay";
    case APP_REPLAY_NEWER:
        return "a replay of a later format than this program reads";
    default:
        return "a damaged replay (its checksum, a size or an event is wrong)";
    }
}

static int Verify(const char* file) {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    int read = PlatReadNamedFile(file, APP_REPLAY_MOST_BYTES, &bytes, &size);
    if (read == -2) return Refuse(file, "not a replay (not a plain file, or far too large)");
    if (read < 0) return Refuse(file, "cannot be read");
    AppReplayStatus status = AppPlayerLoad(bytes, size);
    PlatFree(bytes);
    if (status != APP_REPLAY_OK) return Refuse(file, StatusText(status));
    char why[400];
    if (!AppPlayerSameProgram(why, sizeof why)) {
        char text[480];
        std::snprintf(text, sizeof text, "cannot be verified here: %s", why);
        return Refuse(file, text);
    }
    AppPlayerBegin();
    while (AppPlayerPlayUntil(AppPlayerNextTime())) {
    }
    const AppPlayer& p = g_appPlayer;
    const AppReplayHeader& h = p.header;
    bool matches = AppPlayerMatches();
    char line[1024];
    if (matches) {
        std::snprintf(line, sizeof line,
                      "%s: score %lu, stage %u, %lu frames, as the replay records\n", file,
                      (unsigned long)g_game.score, unsigned(g_game.level), (unsigned long)p.frames);
    } else if (h.ending == APP_REPLAY_IN_PROGRESS) {
        std::snprintf(line, sizeof line,
                      "%s: score %lu, stage %u, %lu frames; the game was still being played when "
                      "the replay was stored\n",
                      file, (unsigned long)g_game.score, unsigned(g_game.level),
                      (unsigned long)p.frames);
    } else {
        std::snprintf(line, sizeof line,
                      "%s: played to score %lu, stage %u, %lu frames, but the replay records score "
                      "%lu, stage %u, %lu frames%s%s\n",
                      file, (unsigned long)g_game.score, unsigned(g_game.level),
                      (unsigned long)p.frames, (unsigned long)h.score, unsigned(h.level),
                      (unsigned long)h.frames, p.why[0] ? ": " : "", p.why);
    }
    Say(line);
    AppPlayerStop();
    return matches ? VERDICT_MATCHES : VERDICT_DIFFERS;
}

int16_t AppVerifyReplay(void) {
    PlatSetExitCode(Verify(PlatGetOptions()->verifyReplay));
    QVRequestState(QV_STATE_QUIT);
    return 0;
}
