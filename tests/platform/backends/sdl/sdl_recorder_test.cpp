// Recording a session as a headless script.
#include "platform/backends/sdl/sdl_recorder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/backends/headless/script.h"
#include "platform/plat_window.h"

namespace {

// Gives each test a fresh folder and a script path inside it. The recorder's state is global
// (g_sdlRecorder), so it is reset both before and after a test; otherwise a recording left active
// by a failed assertion could leak into the next one.
struct RecorderTest : ::testing::Test {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // is only usable after SetUp.
    char folder[64];
    std::string path;
    void SetUp() override {
        std::snprintf(folder, sizeof folder, "/tmp/pavonix-rec-XXXXXX");
        ASSERT_TRUE(mkdtemp(folder));
        path = std::string(folder) + "/session.txt";
        SdlRecorderReset();
    }
    void TearDown() override {
        SdlRecorderReset();
        std::string cmd = std::string("rm -rf '") + folder + "'";
        if (std::system(cmd.c_str()) != 0) std::perror("rm");
    }
    // Returns an empty string when the file cannot be opened, so a missing script shows up as a
    // text mismatch.
    std::string Read() const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Each recorded file starts with this line. The # makes it a comment to the script parser, so a
// replay meets the seed as its first step.
const char kHeader[] = "# Pavonix session; replay with: pavonix --headless --script FILE\n";

// Walks through each kind of event and compares the whole file. A wait line holds the milliseconds
// since the last event that was written, and events at the same time get none between them. Stylus
// y is written relative to the client area, 26 less than on the screen: 126 becomes 100, and 10
// becomes -16.
TEST_F(RecorderTest, SessionBecomesAScript) {
    ASSERT_TRUE(SdlRecordStart(path.c_str()));
    SdlRecordSeed(12345);
    SdlRecordSeed(999); // the seed of the start-up counts
    SdlRecordClock(1000);
    // Only the first clock value counts as the start: the press at 1500 is written after wait 500,
    // not 300.
    SdlRecordClock(1200);
    SdlRecordStylus(1500, PLAT_STYLUS_MOVE, 5, 40); // hovering is not written
    SdlRecordStylus(1500, PLAT_STYLUS_UP, 5, 40);   // nor a release without a press
    SdlRecordStylus(1500, PLAT_STYLUS_DOWN, 10, 126);
    SdlRecordStylus(1516, PLAT_STYLUS_MOVE, 12, 130);
    SdlRecordStylus(1516, PLAT_STYLUS_MOVE, 13, 10); // over the navigation bar: negative client y
    SdlRecordStylus(1600, PLAT_STYLUS_UP, 13, 300);
    // A move after the release is dropped and leaves the time base alone, so the next wait is 2000
    // - 1600 = 400 and not 390.
    SdlRecordStylus(1610, PLAT_STYLUS_MOVE, 14, 300);
    SdlRecordKey(2000, 'Q', PLAT_MOD_CTRL);
    SdlRecordKey(2000, PLAT_KEY_ENTER, 0);
    SdlRecordKey(2001, PLAT_KEY_TAB, PLAT_MOD_SHIFT);
    // The script can put only Ctrl on a key. Shift, or Alt beside Ctrl, survives just as a remark
    // at the end of the line and is lost in a replay.
    SdlRecordKey(2001, PLAT_KEY_LEFT, PLAT_MOD_CTRL | PLAT_MOD_ALT);
    SdlRecordKey(2001, 0x70, 0);
    SdlRecordChar(2100, u'a');
    SdlRecordChar(2100, u' ');
    // A # would start a comment in the script, so it is written in quotes. The quote character
    // itself then has no spelling and is only noted in a comment.
    SdlRecordChar(2100, u'#');
    SdlRecordChar(2100, u'"');
    SdlRecordChar(2100, u'\u00E9');
    SdlRecordChar(2100, u'\u20AC');
    // Half of a surrogate pair is no character by itself and has no UTF-8 form, unlike the two
    // characters before it, which are written as UTF-8 bytes.
    SdlRecordChar(2100, char16_t(0xD83D));
    SdlRecordFocus(3000, false);
    SdlRecordFocus(4000, true);
    SdlRecordClose(5000);
    SdlRecordKey(5100, 'A', PLAT_MOD_CTRL); // after the close: nothing more
    // The close at 5000 has already written quit, so finishing at 6000 adds neither a wait nor a
    // second quit.
    ASSERT_TRUE(SdlRecordFinish(6000));
    EXPECT_EQ(Read(), std::string(kHeader) + "seed 12345\n"
                                             "wait 500\n"
                                             "down 10 100\n"
                                             "wait 16\n"
                                             "move 12 104\n"
                                             "move 13 -16\n"
                                             "wait 84\n"
                                             "up 13 274\n"
                                             "wait 400\n"
                                             "ctrl Q\n"
                                             "key enter\n"
                                             "wait 1\n"
                                             "key tab  # with shift\n"
                                             "ctrl left  # with alt\n"
                                             "# key 0x70 (the script has no name for it)\n"
                                             "wait 99\n"
                                             "key a\n"
                                             "key space\n"
                                             "key \"#\"\n"
                                             "# character U+0022 (the script cannot type it)\n"
                                             "key \xC3\xA9\n"
                                             "key \xE2\x82\xAC\n"
                                             "# character U+D83D (the script cannot type it)\n"
                                             "wait 900\n"
                                             "focus out\n"
                                             "wait 1000\n"
                                             "focus in\n"
                                             "wait 1000\n"
                                             "quit\n");
    EXPECT_FALSE(g_sdlRecorder.active);
}

// Without SdlRecordClose, finishing supplies the end itself: the wait runs from the last written
// event, 2300 - 300 = 2000, and quit follows.
TEST_F(RecorderTest, ProgramThatEndsByItselfIsClosedAfterTheSameTime) {
    ASSERT_TRUE(SdlRecordStart(path.c_str()));
    SdlRecordSeed(7);
    SdlRecordClock(100);
    SdlRecordStylus(300, PLAT_STYLUS_DOWN, 0, 26);
    SdlRecordStylus(300, PLAT_STYLUS_UP, 0, 26);
    ASSERT_TRUE(SdlRecordFinish(2300));
    EXPECT_EQ(Read(),
              std::string(kHeader) + "seed 7\nwait 200\ndown 0 0\nup 0 0\nwait 2000\nquit\n");
}

// With no clock value there is no start to measure from, so the 50 ms passed to SdlRecordFinish
// give no wait. The seed falls back to 0.
TEST_F(RecorderTest, EmptySessionStillReplays) {
    ASSERT_TRUE(SdlRecordStart(path.c_str()));
    ASSERT_TRUE(SdlRecordFinish(50));
    EXPECT_EQ(Read(), std::string(kHeader) + "seed 0\nquit\n");
    // Finished: nothing more is taken.
    SdlRecordKey(60, 'A', PLAT_MOD_CTRL);
    EXPECT_FALSE(SdlRecordFinish(70));
}

// A snapshot needs a started clock, something new since the last write and a full interval gone
// by. It writes the session so far without a quit line, which only the finish adds.
TEST_F(RecorderTest, SnapshotsKeepTheSessionSoFar) {
    ASSERT_TRUE(SdlRecordStart(path.c_str()));
    SdlRecordSeed(3);
    EXPECT_FALSE(SdlRecordSnapshot(50000)); // before the clock starts: nothing to keep
    SdlRecordClock(1000);
    SdlRecordFocus(2000, false);
    EXPECT_FALSE(SdlRecordSnapshot(1000 + PLAT_SDL_RECORD_SNAPSHOT_MS - 1));
    // Neither starting nor a refused snapshot creates the file.
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    ASSERT_TRUE(SdlRecordSnapshot(1000 + PLAT_SDL_RECORD_SNAPSHOT_MS));
    EXPECT_EQ(Read(), std::string(kHeader) + "seed 3\nwait 1000\nfocus out\n");
    // Nothing new: no write, however long it has been.
    EXPECT_FALSE(SdlRecordSnapshot(1000 + 5 * PLAT_SDL_RECORD_SNAPSHOT_MS));
    SdlRecordFocus(60000, true);
    ASSERT_TRUE(SdlRecordSnapshot(60000));
    EXPECT_EQ(Read(),
              std::string(kHeader) + "seed 3\nwait 1000\nfocus out\nwait 58000\nfocus in\n");
    // Finishing at the time of the last event adds no wait, only quit.
    ASSERT_TRUE(SdlRecordFinish(60000));
    EXPECT_EQ(Read(),
              std::string(kHeader) + "seed 3\nwait 1000\nfocus out\nwait 58000\nfocus in\nquit\n");
    EXPECT_FALSE(SdlRecordSnapshot(90000));
}

// Times are unsigned 32-bit milliseconds, so the difference has to be taken modulo 2^32: 16 ms up
// to the wrap and 16 after it make 32. Comparing the two values instead would make the later one
// look earlier.
TEST_F(RecorderTest, ClockWrapIsNoWait) {
    ASSERT_TRUE(SdlRecordStart(path.c_str()));
    SdlRecordClock(0xFFFFFFF0u);
    SdlRecordFocus(0x10u, false); // 32 ms later, across the wrap
    ASSERT_TRUE(SdlRecordFinish(0x10u));
    EXPECT_EQ(Read(), std::string(kHeader) + "seed 0\nwait 32\nfocus out\nquit\n");
}

// Starting does not test whether the file can be written: a path in a missing folder is accepted,
// the error appears at the finish, and the folder is not created. An empty or overlong path is
// refused at once.
TEST_F(RecorderTest, UnwritableFileIsReported) {
    std::string bad = std::string(folder) + "/missing/session.txt";
    ASSERT_TRUE(SdlRecordStart(bad.c_str()));
    SdlRecordFocus(10, false);
    EXPECT_FALSE(SdlRecordFinish(20));
    EXPECT_NE(access((std::string(folder) + "/missing").c_str(), F_OK), 0);
    EXPECT_FALSE(SdlRecordStart(""));
    EXPECT_FALSE(SdlRecordStart(std::string(2000, 'x').c_str()));
}

TEST_F(RecorderTest, LongSessionsGrowTheBuffer) {
    ASSERT_TRUE(SdlRecordStart(path.c_str()));
    SdlRecordClock(0);
    SdlRecordStylus(0, PLAT_STYLUS_DOWN, 0, 26);
    for (uint32_t t = 1; t <= 20000; ++t)
        SdlRecordStylus(t, PLAT_STYLUS_MOVE, int(t % 240), 26 + int(t % 268));
    SdlRecordStylus(20001, PLAT_STYLUS_UP, 0, 26);
    ASSERT_TRUE(SdlRecordFinish(20001));
    std::string text = Read();
    // The last move is t = 20000: 20000 % 240 = 80 and 20000 % 268 = 168, with the added 26 taken
    // off again. The release comes 1 ms later.
    const std::string tail = "move 80 168\nwait 1\nup 0 0\nquit\n";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    size_t moves = 0;
    // The tail shows only that the end arrived; counting the moves shows that none was lost while
    // the text grew. The leading newline ties each match to the start of a line.
    for (size_t at = text.find("\nmove "); at != std::string::npos;
         at = text.find("\nmove ", at + 1))
        ++moves;
    EXPECT_EQ(moves, 20000u);
}

// The recorded script, read back by the headless backend's parser, gives the platform the
// same stylus points, keys, characters, focus changes and close, at the same times.
TEST_F(RecorderTest, ReplayDrivesTheSameInputs) {
    ASSERT_TRUE(SdlRecordStart(path.c_str()));
    // This seed is above the largest signed 32-bit value, so it comes back intact only if it is
    // written and parsed as unsigned.
    SdlRecordSeed(4000000000u);
    SdlRecordClock(10);
    SdlRecordStylus(30, PLAT_STYLUS_DOWN, 10, 126);
    SdlRecordStylus(50, PLAT_STYLUS_MOVE, 239, 0);
    SdlRecordStylus(50, PLAT_STYLUS_UP, 239, 319);
    SdlRecordKey(60, 'Q', PLAT_MOD_CTRL);
    SdlRecordKey(60, PLAT_KEY_ENTER, 0);
    SdlRecordKey(60, PLAT_KEY_BACK, 0);
    SdlRecordKey(60, PLAT_KEY_ESCAPE, 0);
    SdlRecordKey(60, PLAT_KEY_DOWN, 0);
    // The codes of '.', '%' and '(' equal the Windows virtual-key codes of Delete, Left and Down,
    // so a parser that copied the character into the key would fail the key check below.
    const char16_t typed[] = u"zZ9 #.%(\u00E9\u20AC";
    for (const char16_t* c = typed; *c; ++c)
        SdlRecordChar(70, *c);
    SdlRecordFocus(80, false);
    SdlRecordFocus(90, true);
    SdlRecordClose(100);
    ASSERT_TRUE(SdlRecordFinish(100));

    std::vector<HeadlessStep> steps;
    std::string error;
    ASSERT_TRUE(HeadlessParseScript(Read(), &steps, &error)) << error;
    size_t i = 0;
    // Checks the kind of the next step and moves past it even when it is wrong. Past the end it
    // reports a failure and returns a static empty step, so the reference stays valid and steps is
    // not read out of range.
    auto next = [&](HeadlessStepKind kind) -> const HeadlessStep& {
        static const HeadlessStep none{};
        EXPECT_LT(i, steps.size());
        if (i >= steps.size()) return none;
        EXPECT_EQ(steps[i].kind, kind) << "step " << i << " of\n" << Read();
        return steps[i++];
    };
    EXPECT_EQ(next(STEP_SEED).ms, 4000000000u);
    EXPECT_EQ(next(STEP_WAIT).ms, 20u);
    const HeadlessStep& down = next(STEP_DOWN);
    EXPECT_EQ(down.x, 10);
    // The script holds client coordinates; adding the navigation bar's height gives back the
    // screen y that was recorded.
    EXPECT_EQ(down.y + PLAT_NAV_BAR_HEIGHT, 126);
    EXPECT_EQ(next(STEP_WAIT).ms, 20u);
    const HeadlessStep& move = next(STEP_MOVE);
    EXPECT_EQ(move.x, 239);
    EXPECT_EQ(move.y + PLAT_NAV_BAR_HEIGHT, 0);
    const HeadlessStep& up = next(STEP_UP);
    EXPECT_EQ(up.y + PLAT_NAV_BAR_HEIGHT, 319);
    EXPECT_EQ(next(STEP_WAIT).ms, 10u);
    struct Key {
        uint32_t key, mods;
        char16_t ch;
    } keys[] = {{'Q', PLAT_MOD_CTRL, 0},
                {PLAT_KEY_ENTER, 0, u'\r'},
                {PLAT_KEY_BACK, 0, u'\b'},
                {PLAT_KEY_ESCAPE, 0, 0},
                {PLAT_KEY_DOWN, 0, 0}};
    for (const Key& k : keys) {
        const HeadlessStep& s = next(STEP_KEY);
        EXPECT_EQ(s.key, k.key);
        EXPECT_EQ(s.mods, k.mods);
        EXPECT_EQ(s.ch, k.ch);
    }
    EXPECT_EQ(next(STEP_WAIT).ms, 10u);
    for (const char16_t* c = typed; *c; ++c) {
        const HeadlessStep& s = next(STEP_KEY);
        EXPECT_EQ(s.ch, *c);
        EXPECT_EQ(s.mods, 0u);
        // The key that goes with the character is its letter or digit, a space's own, or none:
        // never one the program could take for an arrow or Delete.
        uint32_t key = 0;
        // The key of a letter is its capital, so z and Z share a key and differ only in ch.
        if (*c == u'z') key = 'Z';
        if (*c == u'Z' || *c == u'9') key = *c;
        if (*c == u' ') key = PLAT_KEY_SPACE;
        EXPECT_EQ(s.key, key) << "character " << unsigned(*c);
    }
    EXPECT_EQ(next(STEP_WAIT).ms, 10u);
    next(STEP_FOCUS_OUT);
    EXPECT_EQ(next(STEP_WAIT).ms, 10u);
    next(STEP_FOCUS_IN);
    EXPECT_EQ(next(STEP_WAIT).ms, 10u);
    next(STEP_QUIT);
    // Nothing may be left over, such as a stray wait between events that share a time.
    EXPECT_EQ(i, steps.size());
}

} // namespace
