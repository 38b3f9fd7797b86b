// The plain statements: accelerators and raw data.
#include <gtest/gtest.h>

#include "platform/plat_resources.h"
#include "platform/plat_window.h"
#include "tests/tools/rescomp/fixtures.h"

namespace {

// Compiles accelerator blocks and data lines, then compares the stored bytes in full or checks the
// position given for a mistake. The expected bytes are written out by hand, so a change in the
// stored layout shows up here even if writer and reader change together.
TEST(AcceleratorsStatement, WritesModifiersKeysAndCommands) {
    ScratchFolder dir;
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(CompileText(dir,
                            "accelerators ACCELERATORS_11 11\n"
                            "    ctrl A 1809\n"
                            "    ctrl shift Q 1816\n"
                            "    alt enter 7\n"
                            "end\n",
                            &set, &error))
        << error;
    const Resource* r = FindIn(set, PLAT_RT_ACCEL, 11);
    ASSERT_NE(r, nullptr);
    // Each key takes three 16-bit values, low byte first: modifiers, key, command. Command 1809 is
    // 0x0711 and is stored as 0x11, 0x07. Several modifiers on one line are joined into one value.
    std::vector<uint8_t> want = {PLAT_MOD_CTRL,
                                 0,
                                 'A',
                                 0,
                                 0x11,
                                 0x07,
                                 PLAT_MOD_CTRL | PLAT_MOD_SHIFT,
                                 0,
                                 'Q',
                                 0,
                                 0x18,
                                 0x07,
                                 PLAT_MOD_ALT,
                                 0,
                                 PLAT_KEY_ENTER,
                                 0,
                                 7,
                                 0};
    EXPECT_EQ(r->data, want);
}

TEST(AcceleratorsStatement, RefusesBadLines) {
    const char* scripts[] = {
        "accelerators ACCELERATORS_11 11\n    ctrl a 1809\nend\n",  // lower-case key
        "accelerators ACCELERATORS_11 11\n    ctrl A\nend\n",       // no command
        "accelerators ACCELERATORS_11 11\n    ctrl A 70000\nend\n", // command out of range
        "accelerators ACCELERATORS_11 11\n    ctrl A 1809\n",       // no end
    };
    int line[] = {2, 2, 2, 2};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(scripts[i]);
        ScratchFolder dir;
        ResourceSet set;
        std::string error;
        EXPECT_FALSE(CompileText(dir, scripts[i], &set, &error));
        // Only the beginning is compared, so the position is fixed while the wording stays free.
        EXPECT_EQ(error.rfind(dir.File("test.rc") + ":" + std::to_string(line[i]) + ": ", 0), 0u)
            << error;
    }
}

TEST(DataStatement, StoresBytesUnderAFourCharacterType) {
    ScratchFolder dir;
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(CompileText(dir, "data DATA_1024 AGFX 1024 0x00 0x01 0x00 0xF0\n", &set, &error))
        << error;
    const Resource* r = FindIn(set, PLAT_RT_AGFX, 1024);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->data, (std::vector<uint8_t>{0x00, 0x01, 0x00, 0xF0}));

    // In turn: a type of three letters with no name, a value one above what a byte holds, a value
    // that is not a number, and a line without name, id and bytes.
    for (const char* bad :
         {"data AGF 1 0\n", "data DATA_1 AGFX 1 256\n", "data DATA_1 AGFX 1 x\n", "data AGFX\n"}) {
        ResourceSet s;
        EXPECT_FALSE(CompileText(dir, bad, &s, &error)) << bad;
        EXPECT_EQ(error.rfind(dir.File("test.rc") + ":1: ", 0), 0u) << error;
    }
}

} // namespace
