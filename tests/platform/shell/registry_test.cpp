// The registry store: its file, atomic replacement, odd value names, damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/plat_registry.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "resources/resource_table.h"
#include "tests/support/test_support.h"

namespace {

const char16_t kKey[] = u"Software\\Qorvell\\Pavonix";
// A value name beginning with the code points 3 and 132, as the high score tables' are.
const char16_t kOddName[] = u"\u0003\u0084-saved#0";

class RegistryTest : public ::testing::Test {
  protected:
    std::string home;
    void SetUp() override { home = TestStartPlatform(); }
    std::string File() { return home + "/current-user.reg"; }
    // Forget what is in memory, as a new run of the program would.
    void Restart() { TestStartPlatform(home); }
};

int Write(const char16_t* name, const std::string& bytes) {
    PlatKey key;
    if (PlatRegOpenKey(PLAT_REG_CURRENT_USER, kKey, true, &key) != PLAT_REG_OK) return -1;
    PlatRegSetValue(key, name, PLAT_REG_BINARY, bytes.data(), uint32_t(bytes.size()));
    return PlatRegCloseKey(key);
}

std::string Read(const char16_t* name) {
    PlatKey key;
    if (PlatRegOpenKey(PLAT_REG_CURRENT_USER, kKey, false, &key) != PLAT_REG_OK) return "<no key>";
    char buf[64];
    uint32_t size = sizeof buf;
    int status = PlatRegQueryValue(key, name, nullptr, buf, &size);
    PlatRegCloseKey(key);
    return status == PLAT_REG_OK ? std::string(buf, size) : "<none>";
}

TEST_F(RegistryTest, ValuesSurviveARestartWhateverTheirNames) {
    ASSERT_EQ(Write(kOddName, std::string("\x00\x01\xff", 3)), PLAT_REG_OK);
    ASSERT_EQ(Write(u"pr-saved#0", "prefs"), PLAT_REG_OK);
    Restart();
    EXPECT_EQ(Read(kOddName), std::string("\x00\x01\xff", 3));
    EXPECT_EQ(Read(u"PR-SAVED#0"), "prefs"); // names compare without regard to case
    EXPECT_EQ(Read(u"\u0003\u0085-saved#0"), "<none>");
    // The file is text a person can read.
    std::string text = TestReadFile(File());
    EXPECT_NE(text.find("[Software\\Qorvell\\Pavonix]"), std::string::npos);
    EXPECT_NE(text.find("\"\\u0003\\u0084-saved#0\"=hex:00,01,ff"), std::string::npos);
}

TEST_F(RegistryTest, AFailedWriteLeavesTheOldFileWhole) {
    ASSERT_EQ(Write(u"a", "old"), PLAT_REG_OK);
    std::string before = TestReadFile(File());
    PlatTestSetFailures(PLAT_FAIL_REGISTRY_WRITE);
    EXPECT_EQ(Write(u"a", "new"), PLAT_REG_ERROR);
    PlatTestSetFailures(0);
    EXPECT_EQ(TestReadFile(File()), before);
    // No temporary file is left behind.
    DIR* dir = opendir(home.c_str());
    for (dirent* e; (e = readdir(dir));)
        EXPECT_EQ(std::string(e->d_name).find(".tmp"), std::string::npos);
    closedir(dir);
}

// Deferred writes: closes change the values in memory only, a flush writes the file once, a
// failed flush keeps the changes for the next one.
TEST_F(RegistryTest, DeferredWritesReachTheFileAtTheFlush) {
    ASSERT_EQ(Write(u"a", "old"), PLAT_REG_OK);
    std::string before = TestReadFile(File());
    PlatRegDeferWrites(true);
    EXPECT_EQ(Write(u"a", "new"), PLAT_REG_OK);
    EXPECT_EQ(Write(u"b", "more"), PLAT_REG_OK);
    EXPECT_EQ(Read(u"a"), "new");
    EXPECT_EQ(TestReadFile(File()), before);

    PlatTestSetFailures(PLAT_FAIL_REGISTRY_WRITE);
    EXPECT_EQ(PlatRegFlush(true), PLAT_REG_ERROR);
    PlatTestSetFailures(0);
    EXPECT_EQ(TestReadFile(File()), before);
    EXPECT_EQ(PlatRegFlush(true), PLAT_REG_OK);
    std::string after = TestReadFile(File());
    EXPECT_NE(after.find("\"a\"=hex:6e,65,77"), std::string::npos) << after;
    EXPECT_NE(after.find("\"b\"=hex:6d,6f,72,65"), std::string::npos) << after;
    // The file replaced is the previous generation, as after a close.
    EXPECT_EQ(TestReadFile(File() + ".bak"), before);

    // Nothing changed since, or a value stored again with its bytes: a flush leaves the file
    // and its previous generation alone.
    TestWriteFile(File() + ".bak", "kept");
    EXPECT_EQ(PlatRegFlush(true), PLAT_REG_OK);
    EXPECT_EQ(Write(u"a", "new"), PLAT_REG_OK);
    EXPECT_EQ(PlatRegFlush(true), PLAT_REG_OK);
    EXPECT_EQ(TestReadFile(File() + ".bak"), "kept");
    PlatRegDeferWrites(false);
    Restart();
    EXPECT_EQ(Read(u"b"), "more");
}

// A damaged line loses its own value only, and the values under a damaged key line find their
// key again; the file as it was is kept aside, the damage reported once, and the file written
// again at once without it, so that the next start finds nothing to tell.
TEST_F(RegistryTest, ADamagedFileLosesOnlyItsDamagedValues) {
    const std::string head = "; Pavonix settings (current user)\n\n[Software\\Qorvell\\Pavonix]\n";
    const std::string tail = "\"a\"=hex:61\n\"b\"=hex:62\n";
    struct Case {
        const char* name;
        std::string file;
        std::string a, b; // what values a and b read afterwards
        const char* report;
    } cases[] = {
        {"one bad line", head + "\"a\"=hex:61\n\"b\"=hex:zz\n\"c\"=hex:63\n", "a", "<none>",
         "1 line(s) could not be read (the first is line 5)"},
        {"a line cut between two bytes, at the end", head + "\"b\"=hex:62\n\"a\"=hex:61,62",
         "<none>", "b", "1 line(s) could not be read (the first is line 5)"},
        {"a key line without its bracket", "[Software\\Qorvell\\Pavonix\n" + tail, "a", "b",
         "1 line(s) could not be read (the first is line 1)"},
        {"a key line with a byte that is not UTF-8", "[Software\\Qorvell\\Pav\xceonix]\n" + tail,
         "a", "b", "1 line(s) could not be read (the first is line 1)"},
        {"a key line cut short", "[Software\\Qorvell\\Pavo\n" + tail, "a", "b",
         "1 line(s) could not be read (the first is line 1)"},
        {"the values of another key stay with it",
         head + "\"a\"=hex:61\n[Software\\Else\n\"b\"=hex:62\n", "a", "<none>",
         "1 line(s) could not be read (the first is line 5)"},
        {"a name given twice (readers see the first)", head + tail + "\"a\"=hex:63\n", "a", "b",
         "1 line(s) could not be read (the first is line 6)"},
        {"an empty file", "", "<no key>", "<no key>", "is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home = TestStartPlatform();
        TestWriteFile(File(), c.file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Read(u"a"), c.a);
        EXPECT_EQ(Read(u"b"), c.b);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.report), std::string::npos) << err;
        EXPECT_NE(err.find("kept as " + File() + ".bad"), std::string::npos) << err;
        EXPECT_EQ(err.find("settings file"), err.rfind("settings file")) << err; // once
        EXPECT_EQ(TestReadFile(File() + ".bad"), c.file);
        // Told once: the next start reads a whole file with what could be read.
        Restart();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Read(u"a"), c.a);
        EXPECT_EQ(Read(u"b"), c.b);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(TestReadFile(File() + ".bad"), c.file);
    }
}

// Each write keeps the file it replaces as the previous generation; its values stand in for
// those the current file lost. A current file that is missing was removed: nothing comes back.
TEST_F(RegistryTest, ThePreviousGenerationStandsInForLostValues) {
    ASSERT_EQ(Write(u"a", "first"), PLAT_REG_OK);
    ASSERT_EQ(Write(u"b", "second"), PLAT_REG_OK);
    ASSERT_EQ(Write(u"a", "third"), PLAT_REG_OK);
    std::string current = TestReadFile(File());
    EXPECT_NE(TestReadFile(File() + ".bak").find("\"a\"=hex:66,69,72,73,74"), std::string::npos);
    // Value a damaged in the current file: the previous generation's a is read.
    std::string damaged = current;
    damaged.replace(damaged.find("\"a\"=hex:") + 6, 1, "z");
    TestWriteFile(File(), damaged);
    std::string previous = TestReadFile(File() + ".bak");
    Restart();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(u"a"), "first");
    EXPECT_EQ(Read(u"b"), "second");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("1 value(s) were taken from its previous copy"), std::string::npos) << err;
    EXPECT_NE(err.find("its previous copy " + File() + ".bak,"), std::string::npos) << err;
    char16_t report[2048];
    ASSERT_TRUE(PlatRegTakeDamageReport(report, 2048));
    // The box has less room than the log: it names the copy beside the file by its name.
    char said[4096];
    PlatUtf16To8(said, sizeof said, report);
    EXPECT_NE(std::string(said).find("its previous copy current-user.reg.bak,"), std::string::npos)
        << said;
    EXPECT_FALSE(PlatRegTakeDamageReport(report, 2048)) << "told once";
    // The damaged file never becomes the previous generation.
    EXPECT_EQ(TestReadFile(File() + ".bak"), previous);
    ASSERT_EQ(Write(u"c", "fourth"), PLAT_REG_OK);
    EXPECT_EQ(TestReadFile(File() + ".bak").find("hex:7a"), std::string::npos);
    // Removing the file starts afresh.
    std::remove(File().c_str());
    Restart();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(u"c"), "<no key>");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Values under a damaged key line find the key the previous generation has for them; the
// previous generation can be read value by value.
TEST_F(RegistryTest, ValuesUnderADamagedKeyLineFindTheirKeyInThePreviousGeneration) {
    ASSERT_EQ(Write(u"a", "old"), PLAT_REG_OK);
    ASSERT_EQ(Write(u"a", "new"), PLAT_REG_OK);
    std::string text = TestReadFile(File());
    text.replace(text.find("Pavonix]"), 8, "Pa\x01");
    TestWriteFile(File(), text);
    Restart();
    testing::internal::CaptureStderr();
    PlatKey key;
    // Another key is opened first: it takes nothing that is not its own.
    EXPECT_EQ(PlatRegOpenKey(PLAT_REG_CURRENT_USER, u"Software\\Other", false, &key),
              PLAT_REG_NOT_FOUND);
    EXPECT_EQ(Read(u"a"), "new");
    testing::internal::GetCapturedStderr();
    char buf[16];
    uint32_t size = sizeof buf;
    ASSERT_EQ(PlatRegQueryPreviousValue(PLAT_REG_CURRENT_USER, kKey, u"a", buf, &size),
              PLAT_REG_OK);
    EXPECT_EQ(std::string(buf, size), "old");
    size = sizeof buf;
    EXPECT_EQ(PlatRegQueryPreviousValue(PLAT_REG_CURRENT_USER, kKey, u"z", buf, &size),
              PLAT_REG_NOT_FOUND);
}

// A file far larger than the program writes is not read into memory: it is moved aside whole
// (not copied), the previous generation stands in for it, and a new file takes its place.
TEST_F(RegistryTest, AnOversizedFileIsMovedAsideUnread) {
    ASSERT_EQ(Write(u"a", "kept"), PLAT_REG_OK);
    ASSERT_EQ(Write(u"b", "too"), PLAT_REG_OK);
    std::string big = TestReadFile(File()) + "; " + std::string(1100 * 1024, 'x') + "\n";
    TestWriteFile(File(), big);
    struct stat before;
    ASSERT_EQ(stat(File().c_str(), &before), 0);
    Restart();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(u"a"), "kept");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("is larger than 1024 KiB and was not read"), std::string::npos) << err;
    struct stat aside;
    ASSERT_EQ(stat((File() + ".bad").c_str(), &aside), 0);
    EXPECT_EQ(aside.st_ino, before.st_ino);
    EXPECT_LT(TestReadFile(File()).size(), 4096u);
    Restart();
    EXPECT_EQ(Read(u"a"), "kept");
}

TEST_F(RegistryTest, ShortBuffersAndMissingValues) {
    Write(u"v", "0123456789abcdef");
    PlatKey key;
    ASSERT_EQ(PlatRegOpenKey(PLAT_REG_CURRENT_USER, kKey, false, &key), PLAT_REG_OK);
    char buf[8];
    uint32_t size = sizeof buf;
    EXPECT_EQ(PlatRegQueryValue(key, u"v", nullptr, buf, &size), PLAT_REG_MORE_DATA);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(PlatRegDeleteValue(key, u"v"), PLAT_REG_OK);
    EXPECT_EQ(PlatRegDeleteValue(key, u"v"), PLAT_REG_NOT_FOUND);
    PlatRegCloseKey(key);
    EXPECT_EQ(PlatRegOpenKey(PLAT_REG_CURRENT_USER, u"Software\\Nobody", false, &key),
              PLAT_REG_NOT_FOUND);
}

TEST_F(RegistryTest, TheMachineRootHoldsTheInstallFolder) {
    PlatKey key;
    ASSERT_EQ(
        PlatRegOpenKey(PLAT_REG_LOCAL_MACHINE, u"SOFTWARE\\Apps\\Qorvell Pavonix", false, &key),
        PLAT_REG_OK);
    char16_t dir[130];
    uint32_t size = sizeof dir;
    PlatRegType type;
    ASSERT_EQ(PlatRegQueryValue(key, u"InstallDir", &type, dir, &size), PLAT_REG_OK);
    PlatRegCloseKey(key);
    EXPECT_EQ(type, PLAT_REG_STRING);
    EXPECT_EQ(std::u16string(dir), u"\\Program Files\\Pavonix");
}

// The owner's name as the registry offers it: the text at the start of "Owner".
std::u16string OwnerName(void) {
    PlatKey key;
    if (PlatRegOpenKey(PLAT_REG_CURRENT_USER, u"ControlPanel\\Owner", false, &key) != PLAT_REG_OK)
        return u"<no key>";
    char16_t name[320] = {0};
    uint32_t size = sizeof name;
    int status = PlatRegQueryValue(key, u"Owner", nullptr, name, &size);
    PlatRegCloseKey(key);
    return status == PLAT_REG_OK ? std::u16string(name) : u"<none>";
}

TEST_F(RegistryTest, TheOwnersNameIsTheAccountsFullNameUnlessOneIsStored) {
    // The platform's reset forgets the name a test gave; the roots are read on first use.
    Restart();
    PlatTestSetOwnerName("jane doe");
    EXPECT_EQ(OwnerName(), u"Jane Doe"); // written as a name is
    // Offered, not stored: writing something else leaves it out of the file.
    ASSERT_EQ(Write(u"x", "1"), PLAT_REG_OK);
    EXPECT_EQ(TestReadFile(File()).find("Owner"), std::string::npos);
    // A name stored on purpose wins and is kept.
    PlatKey key;
    ASSERT_EQ(PlatRegOpenKey(PLAT_REG_CURRENT_USER, u"ControlPanel\\Owner", true, &key),
              PLAT_REG_OK);
    PlatRegSetValue(key, u"Owner", PLAT_REG_BINARY, u"Kim", 8);
    PlatRegCloseKey(key);
    Restart();
    PlatTestSetOwnerName("Jane Doe");
    EXPECT_EQ(OwnerName(), u"Kim");
}

TEST_F(RegistryTest, WithoutAFullNameThereIsNoOwnerInformation) {
    Restart();
    PlatTestSetOwnerName("");
    EXPECT_EQ(OwnerName(), u"<no key>");
}

// The stores are read before the stored language is known: the box says the damage in the
// language shown when it opens, the log in English at once.
TEST_F(RegistryTest, TheDamageIsToldInTheLanguageShownWhenTheBoxOpens) {
    ASSERT_EQ(Write(u"a", "first"), PLAT_REG_OK);
    TestWriteFile(File(), "[Software\\Qorvell\\Pavonix\n\"a\"=hex:zz\n");
    Restart();
    testing::internal::CaptureStderr();
    Read(u"a");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("is damaged: 2 line(s) could not be read"), std::string::npos) << err;
    PlatSetLanguages(g_pavonixLanguages, g_pavonixLanguageCount);
    if (!PlatSetLanguage("de")) GTEST_SKIP() << "built without gettext: English only";
    char16_t report[2048];
    ASSERT_TRUE(PlatRegTakeDamageReport(report, 2048));
    PlatSetLanguage("");
    char said[4096];
    PlatUtf16To8(said, sizeof said, report);
    EXPECT_EQ(std::string(said).rfind("Die Einstellungsdatei " + File() + " ist beschädigt: 2 ", 0),
              0u)
        << said;
}

} // namespace
