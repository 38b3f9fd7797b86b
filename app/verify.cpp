// Verifying a replay from the command line.
#include "app/verify.h"

#include "app/game_record.h"
#include "app/replay_player.h"
#include "platform/plat_files.h"
#include "platform/plat_heap.h"
#include "platform/plat_program.h"
#include "platform/plat_text.h"
#include "platform/plat_window.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"

// Takes the path given as an option through reading, loading, a check that this program can replay
// it, and playing to the end, then turns the comparison into one printed line and an exit code.
// Verify runs these steps in order, and one that fails leaves through Refuse. The result is worded
// from g_game and g_appPlayer, which the playing fills, so both are read before the player is
// stopped.
enum { VERDICT_MATCHES = 0, VERDICT_DIFFERS = 1, VERDICT_NOT_A_REPLAY = 2, LINE_CHARS = 1600 };

bool AppVerifyRequested(void) {
    const PlatOptions* options = PlatGetOptions();
    return options && options->verifyReplay[0];
}

// One line on the standard output: the file's name, what was found.
static void Say(const char16_t* file, const char16_t* what) {
    char16_t line[LINE_CHARS];
    PlatFormat16(line, LINE_CHARS, "%ls: %ls\n", file, what);
    // Three bytes per UTF-16 unit are enough: a single unit takes at most 3 in UTF-8, a surrogate
    // pair 4 for its two.
    char text[LINE_CHARS * 3];
    PlatUtf16To8(text, sizeof text, line);
    PlatWriteOutput(text);
}

static int Refuse(const char16_t* file, const char16_t* why) {
    Say(file, why);
    return VERDICT_NOT_A_REPLAY;
}

static const char16_t* StatusText(AppReplayStatus status) {
    switch (status) {
    case APP_REPLAY_NOT_A_REPLAY:
        return u"not a Pavonix replay";
    case APP_REPLAY_NEWER:
        return u"a replay of a later format than this program reads";
    // APP_REPLAY_OK would land here too, so ask only about a load that failed.
    default:
        return u"a damaged replay (its checksum, a size or an event is wrong)";
    }
}

static int Verify(const char* path) {
    char16_t file[1024];
    PlatUtf8To16(file, 1024, path);
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    int read = PlatReadNamedFile(path, APP_REPLAY_MOST_BYTES, &bytes, &size);
    // Tested before the general case below, which would take -2 as well.
    if (read == -2) return Refuse(file, u"not a replay (not a plain file, or far too large)");
    if (read < 0) return Refuse(file, u"cannot be read");
    AppReplayStatus status = AppPlayerLoad(bytes, size);
    // Freed before the status is looked at, so a refusal does not leak the buffer.
    PlatFree(bytes);
    if (status != APP_REPLAY_OK) return Refuse(file, StatusText(status));
    char16_t why[400], text[LINE_CHARS];
    if (!AppPlayerSameProgram(why, 400)) {
        PlatFormat16(text, LINE_CHARS, "cannot be verified here: %ls", why);
        return Refuse(file, text);
    }
    AppPlayerBegin();
    // Each pass asks for the next due time and plays up to it, so no real time is waited out.
    while (AppPlayerPlayUntil(AppPlayerNextTime())) {
    }
    const AppPlayer& p = g_appPlayer;
    const AppReplayHeader& h = p.header;
    bool matches = AppPlayerMatches();
    unsigned long score = g_game.score, frames = p.frames;
    unsigned stage = g_game.level;
    char16_t because[200];
    PlatUtf8To16(because, 200, p.why);
    if (matches)
        PlatFormat16(text, LINE_CHARS, "score %lu, stage %u, %lu frames, as the replay records",
                     score, stage, frames);
    else if (h.ending == APP_REPLAY_IN_PROGRESS)
        PlatFormat16(text, LINE_CHARS,
                     "score %lu, stage %u, %lu frames; the game was still being played when the "
                     "replay was stored",
                     score, stage, frames);
    else
        PlatFormat16(text, LINE_CHARS,
                     "played to score %lu, stage %u, %lu frames, but the replay records score %lu, "
                     "stage %u, %lu frames%ls%ls",
                     score, stage, frames, (unsigned long)h.score, unsigned(h.level),
                     (unsigned long)h.frames, because[0] ? u": " : u"", because);
    Say(file, text);
    AppPlayerStop();
    // A game stored while in progress that does not match also gives 1, though its line reports no
    // difference.
    return matches ? VERDICT_MATCHES : VERDICT_DIFFERS;
}

// Call only once AppVerifyRequested has returned true, since the options are used here without a
// null test.
int16_t AppVerifyReplay(void) {
    PlatSetExitCode(Verify(PlatGetOptions()->verifyReplay));
    // The program ends in order, as when its window is closed.
    PlatPostMessage(QVGetMainWindow(), PLAT_MSG_CLOSE, 0, 0);
    return 0;
}
