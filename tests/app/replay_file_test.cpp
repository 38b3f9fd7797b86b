// The replay file's bytes: what is written reads back the same, frames cost a fraction of a
// byte each, and the reader refuses every kind of damage without reading outside the file.
#include "app/replay_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/game_record.h"

namespace {

// Round-trips replay events through the writer and the reader in memory, then spoils the bytes and
// checks which status comes back. Ev and Mark build events, Write seals them into a file held in a
// string, and Read, Check or a direct AppReplayOpen takes that string apart again. To reach a
// check other than the checksum's, changed bytes go through Resealed first, so the changed field
// itself is what gets refused. The hash test works on the global g_game instead of a file and
// restores it at the end.
AppReplayEvent Ev(uint8_t kind, uint32_t time, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    AppReplayEvent e{};
    e.kind = kind;
    e.time = time;
    e.a = a;
    e.b = b;
    e.c = c;
    return e;
}

// The mark's kind travels in c, which leaves a and b free for what the mark carries. Hash and
// random are set to what the reader is expected to give back, as the round trip compares both
// fields for every event.
AppReplayEvent Mark(uint8_t mark, uint32_t time, uint32_t hash, int32_t a = 0) {
    AppReplayEvent e = Ev(APP_EV_MARK, time, a, 0, mark);
    e.hash = hash;
    // Random is derived from the hash so that the two differ and a swap of them would show: a hash
    // of 0x12345678 gives 0x486E0C22. Level, end and held marks keep the zero from Ev.
    if (mark != APP_MARK_LEVEL && mark != APP_MARK_END && mark != APP_MARK_HELD)
        e.random = hash ^ 0x5A5A5A5Au;
    // An end or held mark is expected back with no hash, so whatever the caller passed is dropped.
    if (mark == APP_MARK_END || mark == APP_MARK_HELD) e.hash = 0;
    return e;
}

// A header without a start time gets 10000, just before the times the tests give their events. The
// header comes by value, so sealing changes only this copy.
std::string Write(std::vector<AppReplayEvent> events, AppReplayHeader h = AppReplayHeader{}) {
    if (!h.startTime) h.startTime = 10000;
    AppReplayWriter w;
    EXPECT_TRUE(AppReplayBeginWriting(&w, h.startTime));
    for (const AppReplayEvent& e : events)
        AppReplayWriteEvent(&w, e);
    uint32_t size = 0;
    const uint8_t* bytes = AppReplaySeal(&w, &h, &size);
    // The bytes are copied out before the writer is freed; the pointer from AppReplaySeal is not
    // used after that.
    std::string out(reinterpret_cast<const char*>(bytes), size);
    AppReplayFreeWriter(&w);
    return out;
}

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The events read back, and the status at the end (0 the end, -1 damage).
std::vector<AppReplayEvent> Read(const std::string& file, int* last = nullptr) {
    AppReplayHeader h;
    AppReplayReader r;
    std::vector<AppReplayEvent> out;
    // When the file does not open, the list is empty and *last stays as the caller set it, so a
    // caller can tell this from a clean end only by starting it at something other than 0.
    if (AppReplayOpen(Bytes(file), uint32_t(file.size()), &h, &r) != APP_REPLAY_OK) return out;
    AppReplayEvent e;
    int got;
    while ((got = AppReplayNextEvent(&r, &e)) > 0)
        out.push_back(e);
    if (last) *last = got;
    return out;
}

// The checksum made right again over a file changed on purpose.
std::string Resealed(std::string file) {
    // The checksum covers the header that holds it, so its own four bytes count as zero while it
    // is computed. Leaving the old value in place would give a sum the reader does not accept.
    std::memset(&file[offsetof(AppReplayHeader, crc)], 0, 4);
    uint32_t crc = AppReplayCrc(Bytes(file), uint32_t(file.size()));
    std::memcpy(&file[offsetof(AppReplayHeader, crc)], &crc, 4);
    return file;
}

AppReplayStatus Check(const std::string& file) {
    return AppReplayCheckEvents(Bytes(file), uint32_t(file.size()));
}

TEST(ReplayFileTest, EveryKindOfEventReadsBackAsWritten) {
    // The frames' gaps from the start at 10000 are 2, 2, 3, 2 and 25, which takes in a repeated
    // gap, one longer, one shorter and one too different for either. Times never go down through
    // the list.
    std::vector<AppReplayEvent> events = {
        Mark(APP_MARK_LEVEL, 10000, 0xDEADBEEF),
        Ev(APP_EV_FRAME, 10002),
        Ev(APP_EV_FRAME, 10004),
        Ev(APP_EV_FRAME, 10007), // a gap one longer
        Ev(APP_EV_FRAME, 10009), // one shorter
        Ev(APP_EV_FRAME, 10034), // written out
        Ev(APP_EV_DOWN, 10034, 57, 51),
        Ev(APP_EV_MOVE, 10035, -3, 300),
        Ev(APP_EV_UP, 10100, 32767, -32768),
        Ev(APP_EV_KEY_STYLUS, 10100, 60, 60, 1),
        Ev(APP_EV_HOVER, 10101, 100, 120),
        Ev(APP_EV_KEY, 10101, 0x28, 1),
        Ev(APP_EV_CHAR, 10102, 'p'),
        Ev(APP_EV_COMMAND, 10102, 1805),
        Ev(APP_EV_ACTIVATE, 10103, 0),
        Ev(APP_EV_ACTIVATE, 10200, 1),
        Ev(APP_EV_MENU, 10200),
        Ev(APP_EV_ANSWER, 10200, -1),
        Ev(APP_EV_RELEASE, 12345),
        Ev(APP_EV_PREFS, 12345, 1, 0, 1),
        Mark(APP_MARK_SAVED, 12345, 0x12345678),
        Mark(APP_MARK_HELD, 12345, 0),
        Ev(APP_EV_FRAME, 4000000000u), // a long time away, the clock of another run
        Mark(APP_MARK_END, 4000000000u, 0, APP_REPLAY_GAME_OVER),
    };
    // Neither 0 nor -1, so a file that failed to open cannot pass for one read to its end.
    int last = 1;
    std::vector<AppReplayEvent> back = Read(Write(events), &last);
    EXPECT_EQ(last, 0);
    ASSERT_EQ(back.size(), events.size());
    for (size_t i = 0; i < events.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].kind, events[i].kind);
        EXPECT_EQ(back[i].time, events[i].time);
        EXPECT_EQ(back[i].a, events[i].a);
        // A mark's b is left out here; the resume test below checks the one it stores there.
        if (events[i].kind != APP_EV_MARK) {
            EXPECT_EQ(back[i].b, events[i].b);
        }
        EXPECT_EQ(back[i].c, events[i].c);
        EXPECT_EQ(back[i].hash, events[i].hash);
        EXPECT_EQ(back[i].random, events[i].random);
    }
}

TEST(ReplayFileTest, AResumeCarriesTheWholeGameRecord) {
    static Game game;
    // Clears any padding as well as the fields, because the whole record is compared with memcmp
    // further down.
    std::memset(&game, 0, sizeof game);
    game.score = 4321;
    game.level = 12;
    game.board[0] = 7;
    game.board[APP_BOARD_CELLS - 1] = 0x0100; // a lone zero byte between others
    game.energy = 1999;
    game.programRunning = 1;
    AppReplayEvent resume = Mark(APP_MARK_RESUME, 20000, 77, 32);
    resume.b = int32_t(0x9abcdef0u); // the game as it was stored, before the start changed it
    resume.game = &game;
    // The resume stands between two other events, so the test also shows that the reader finds its
    // way into and out of the packed record.
    std::string file = Write({Ev(APP_EV_FRAME, 10002), resume, Ev(APP_EV_PREFS, 20000, 0, 1, 0)});
    AppReplayHeader h;
    AppReplayReader r;
    ASSERT_EQ(AppReplayOpen(Bytes(file), uint32_t(file.size()), &h, &r), APP_REPLAY_OK);
    AppReplayEvent e;
    ASSERT_EQ(AppReplayNextEvent(&r, &e), 1);
    ASSERT_EQ(AppReplayNextEvent(&r, &e), 1);
    EXPECT_EQ(e.c, APP_MARK_RESUME);
    EXPECT_EQ(e.a, 32);
    EXPECT_EQ(uint32_t(e.b), 0x9abcdef0u);
    EXPECT_EQ(e.hash, 77u);
    static Game back;
    // Unpacking uses the place noted in e.gameAt, and must happen before e is reused for the next
    // event. It must not disturb the reader's position, as the read after it expects the
    // preferences.
    ASSERT_TRUE(AppReplayUnpackGame(&r, e.gameAt, &back));
    EXPECT_EQ(std::memcmp(&back, &game, sizeof game), 0);
    ASSERT_EQ(AppReplayNextEvent(&r, &e), 1);
    EXPECT_EQ(e.kind, APP_EV_PREFS) << "the events go on after the record";
    EXPECT_LT(file.size(), sizeof game / 4) << "runs of zeros cost a byte or two";
}

TEST(ReplayFileTest, SteadyFramesCostAThirdOfAByteEach) {
    std::vector<AppReplayEvent> events;
    uint32_t t = 10000;
    // Each hundredth gap is 3 and the others 2, so the steady run is broken by one longer gap and
    // then one shorter, 300 times over.
    for (int i = 0; i < 30000; i++)
        events.push_back(Ev(APP_EV_FRAME, t += (i % 100 == 99 ? 3 : 2)));
    std::string file = Write(events);
    // The bound is 10300 bytes for 30000 frames, the 300 being room for what the runs cost beside
    // the frames.
    EXPECT_LT(file.size() - APP_REPLAY_HEADER_BYTES, 30000u / 3 + 300);
    EXPECT_EQ(Read(file).size(), events.size());
}

TEST(ReplayFileTest, TheGameHashLeavesOutWhatTheStoresSet) {
    static Game saved;
    // g_game is shared by the whole test program, so it is copied here and put back at the end.
    // The checks between are EXPECTs, which do not return early and skip that.
    saved = g_game;
    uint32_t h = AppReplayGameHash();
    // Both fields change and the hash must stay the same; then a single bit of the score must
    // change it.
    g_game.checksum ^= 0xFFFF;
    g_game.programRunning ^= 1;
    EXPECT_EQ(AppReplayGameHash(), h);
    g_game.score ^= 1;
    EXPECT_NE(AppReplayGameHash(), h);
    g_game = saved;
}

TEST(ReplayFileTest, TheHeaderAndTheChecksumAreChecked) {
    std::string good = Write({Ev(APP_EV_FRAME, 10002), Ev(APP_EV_DOWN, 10003, 60, 60)});
    AppReplayHeader h;
    AppReplayReader r;
    auto open = [&](const std::string& f) {
        return AppReplayOpen(Bytes(f), uint32_t(f.size()), &h, &r);
    };
    EXPECT_EQ(open(good), APP_REPLAY_OK);
    EXPECT_EQ(open(""), APP_REPLAY_NOT_A_REPLAY);
    EXPECT_EQ(open("PVX"), APP_REPLAY_NOT_A_REPLAY);
    EXPECT_EQ(open("seed 5\nwait 100\ntap 10 10\n"), APP_REPLAY_NOT_A_REPLAY);
    std::string newer = good;
    newer[4] = 2;
    // Resealed so that the format number is what decides the answer: a newer format is told apart
    // from damage.
    EXPECT_EQ(open(Resealed(newer)), APP_REPLAY_NEWER);
    // Each entry overwrites one byte of a good file at a fixed offset in the header, so a change
    // of the header's layout means changing these offsets too.
    struct Damage {
        const char* what;
        size_t at;
        char value;
    } damage[] = {
        {"the format 0", 4, 0},
        {"a header size", 6, 100},
        {"the events' size", 12, 1},
        {"an ending that is none", 53, 9},
    };
    for (const Damage& d : damage) {
        std::string f = good;
        f[d.at] = d.value;
        EXPECT_EQ(open(Resealed(f)), APP_REPLAY_DAMAGED) << d.what;
    }
    // Not resealed this time: one flipped bit in any byte, header or events, must be noticed. Only
    // "not OK" is asked, since the status depends on which field the bit falls in.
    for (size_t at = 0; at < good.size(); at++) {
        std::string f = good;
        f[at] = char(f[at] ^ 0x01);
        EXPECT_NE(open(f), APP_REPLAY_OK) << "byte " << at;
    }
    // A file must be exactly as long as its header says; one byte missing and one byte extra are
    // both damage.
    EXPECT_EQ(open(good.substr(0, good.size() - 1)), APP_REPLAY_DAMAGED);
    EXPECT_EQ(open(good + "x"), APP_REPLAY_DAMAGED);
}

TEST(ReplayFileTest, DamagedEventsAreFoundAndNothingPastTheFileIsRead) {
    std::string header = Write({}).substr(0, APP_REPLAY_HEADER_BYTES);
    // Events given as raw bytes, sealed behind a header as a writer would.
    auto file = [&](const std::string& events) {
        // The events' size and the checksum are both made to fit the raw bytes, so the events are
        // the only thing that can be wrong with the file.
        std::string f = header + events;
        uint32_t n = uint32_t(events.size());
        std::memcpy(&f[offsetof(AppReplayHeader, eventBytes)], &n, 4);
        return Resealed(f);
    };
    EXPECT_EQ(Check(file("")), APP_REPLAY_OK);
    EXPECT_EQ(Check(file(std::string("\x00\x00", 2))), APP_REPLAY_OK) << "one frame";
    // Strings holding zero bytes are built with an explicit length, which must be kept in step
    // with the literal. Without it, "\x00\x04" would end at its first byte and give an empty list
    // of events, which is a valid file.
    struct Case {
        const char* what;
        std::string events;
    } cases[] = {
        {"a kind no event has", "\xF0"},
        {"a run of frames without its codes", std::string("\x01", 1)},
        {"codes left over after a run", std::string("\x00\x04", 2)},
        {"a written gap cut short", std::string("\x00\x03\x80", 3)},
        {"a number of six bytes", std::string("\x00\x03\x80\x80\x80\x80\x80\x01", 8)},
        {"a number past 32 bits", std::string("\x00\x03\xFF\xFF\xFF\xFF\x1F", 7)},
        {"a gap one shorter than none", std::string("\x00\x03\x00\x00\x02", 5)},
        {"a time of 15 written as less", std::string("\x6F\x03\x00\x00", 4)},
        {"a stylus point cut short", std::string("\x10\x02", 2)},
        {"a stylus point past 16 bits", std::string("\x10\xFE\xFF\x07\x00", 5)},
        {"a keyboard stylus action of 3", std::string("\x40\x03\x00\x00", 4)},
        {"a key past 16 bits", std::string("\x60\x80\x80\x04\x00", 5)},
        {"modifiers past a byte", std::string("\x60\x01\x80\x02", 4)},
        {"an activation neither 0 nor 1", std::string("\x90\x02", 2)},
        {"an answer beyond any box", std::string("\xB0\xD2\x0F", 3)},
        {"preferences of 2", std::string("\xD0\x00\x02\x00", 4)},
        {"a mark of a kind there is none of", std::string("\xE0\x07", 2)},
        {"a store's hash cut short", std::string("\xE0\x00\x01\x02", 4)},
        {"an end without its ending", std::string("\xE0\x03", 2)},
        {"an end that is still in progress", std::string("\xE0\x03\x00", 3)},
        {"a resume in a state of no game", std::string("\xE0\x02\x04", 3)},
        {"a resume whose record is cut", std::string("\xE0\x02\x10\x00\x00\x00\x00\x00\x00\x00\x00"
                                                     "\x05\x02\x01",
                                                     14)},
        {"a resume whose record overflows",
         std::string("\xE0\x02\x10\x00\x00\x00\x00\x00\x00\x00\x00\xD5\x42\x01\x01", 15)},
        {"a resume of empty runs",
         std::string("\xE0\x02\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(file(c.events)), APP_REPLAY_DAMAGED) << c.what;
}

} // namespace
